# The drawing part's sources (relative to app/), shared by the desktop build (app/CMakeLists.txt)
# and the web build (app/web/CMakeLists.txt).
set(DRAWING_SOURCES
  drawing/Fonts.cpp
  drawing/FrameDamage.cpp
  drawing/FramePainter.cpp
  drawing/GlProgram.cpp
  drawing/ParticleSimulator.cpp
  drawing/ProceduralTextures.cpp
  drawing/RenderQuality.cpp
  drawing/SceneGatherer.cpp
  drawing/SceneRenderer.cpp
  drawing/Screenshot.cpp
  drawing/ShapeMeshes.cpp
  drawing/UiDrawer.cpp
  drawing/VectorIcons.cpp
)

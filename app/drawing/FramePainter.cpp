#include "drawing/FramePainter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdio>
#include <string>

#include "core/Scene.h"
#include "drawing/Fonts.h"
#include "drawing/FrameDamage.h"
#include "drawing/Gl.h"
#include "drawing/GlProgram.h"
#include "drawing/RenderList.h"
#include "drawing/SceneGatherer.h"
#include "drawing/SceneRenderer.h"
#include "drawing/UiDrawer.h"
#include "log/Console.h"

namespace Drawing {
namespace {

// Keeps every command of the UI's draw lists inside `rect` (window pixels, y up) as well as
// its own clip: the same pixels the backend's scissor takes from the clip, cut to the rectangle.
void ClipDrawData(ImDrawData& data, const PixelRect& rect, int height) {
    for (int n = 0; n < data.CmdListsCount; ++n)
        for (ImDrawCmd& command : data.CmdLists[n]->CmdBuffer) {
            const ImVec4& c = command.ClipRect;
            const int x = static_cast<int>(c.x), y = static_cast<int>(static_cast<float>(height) - c.w);
            const PixelRect scissor =
                PixelRect{x, y, x + static_cast<int>(c.z - c.x), y + static_cast<int>(c.w - c.y)}.Intersect(
                    rect);
            command.ClipRect =
                ImVec4(static_cast<float>(scissor.x0), static_cast<float>(height - scissor.y1),
                       static_cast<float>(scissor.x1), static_cast<float>(height - scissor.y0));
        }
}

}  // namespace

FramePainter::FramePainter() = default;

FramePainter::~FramePainter() {
    // The UI's models draw through the renderer: the UI goes first, the GL objects last.
    ui_.reset();
    if (imguiReady_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
    renderer_.reset();
}

bool FramePainter::Open(Api api, Hooks hooks) {
    hooks_ = std::move(hooks);
    // WebGL 2 takes the same shaders under the GLSL ES 3.00 header, with the precisions that
    // GLSL 330 leaves implicit.
    if (api == Api::WebGl2)
        GlProgram::SetShaderHeader(
            "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
            "precision highp sampler2DShadow;\n");
    renderer_ = std::make_unique<SceneRenderer>();
    if (!renderer_->Init()) return false;
    gatherer_ = std::make_unique<SceneGatherer>();
    renderList_ = std::make_unique<RenderList>();
    renderList_->items.reserve(4096);
    renderList_->particles.reserve(4096);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panels do not leave files behind
    ImGui::StyleColorsDark();
    ImGui_ImplOpenGL3_Init(api == Api::WebGl2 ? "#version 300 es" : "#version 330 core");
    imguiReady_ = true;
    fonts_ = std::make_unique<Fonts>();
    fonts_->Load(1.0f);
    ui_ = std::make_unique<UiDrawer>(*fonts_, *renderer_);
    uiChanges_ = std::make_unique<UiChanges>();
    return true;
}

void FramePainter::StartQuality(std::optional<QualityLevel> fixed, float frameStep) {
    governor_ = QualityGovernor(fixed, frameStep);
    renderer_->SetQuality(governor_.settings());
    Engine::Console::Info(std::string("desktop: quality ") + std::string(NameOf(governor_.level())) +
                          (governor_.automatic() ? " (chosen from the frame time)" : ""));
}

void FramePainter::AddFrameTime(double seconds) {
    const QualityLevel before = governor_.level();
    if (governor_.SetInRun(inRun_)) {
        renderer_->SetQuality(governor_.settings());
        TellQualityChange(before);
        return;
    }
    const float scaleBefore = governor_.drawScale();
    if (!governor_.AddFrame(seconds)) {
        if (governor_.drawScale() == scaleBefore) return;
        renderer_->SetQuality(governor_.settings());
        char line[120];
        std::snprintf(line, sizeof line, "desktop: drawing scale %s to %.2f (frames took %.1f ms)",
                      governor_.drawScale() < scaleBefore ? "lowered" : "raised", governor_.drawScale(),
                      1000.0 * governor_.lastWindowMean());
        Engine::Console::Info(line);
        return;
    }
    renderer_->SetQuality(governor_.settings());
    TellQualityChange(before);
}

void FramePainter::TellQualityChange(QualityLevel before) {
    char line[120];
    std::snprintf(line, sizeof line, "desktop: quality %s to %s (frames took %.1f ms)",
                  governor_.level() < before ? "lowered" : "raised",
                  std::string(NameOf(governor_.level())).c_str(), 1000.0 * governor_.lastWindowMean());
    Engine::Console::Info(line);
}

QualityLevel FramePainter::quality() const {
    return governor_.level();
}

double FramePainter::Draw(Engine::Scene& scene, int width, int height, bool whole) {
    // A run's windows are found once they first open (the scene finds only active objects),
    // looked for every 16th frame until then.
    const bool look = (framesLooking_++ & 15) == 0;
    inRun_ = false;
    for (RunWindow& window : windows_) {
        if (!window.object && look && !window.name.empty())
            if (Engine::SceneObject* found = scene.Find(window.name)) window.object = *found;
        inRun_ = inRun_ || (window.object && window.object->activeInHierarchy());
    }
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    gatherer_->Gather(scene, aspect, *renderList_);
    if (!renderList_->hasCamera && !toldNoCamera_) {
        toldNoCamera_ = true;
        Engine::Console::Info("desktop: the scene has no camera; only its UI is drawn");
    }
    const PixelRect worldChanged = renderer_->Draw(*renderList_, width, height);
    // The world goes to the rasteriser now: a software driver's threads shade it while this one
    // builds and submits the UI.
    glFlush();

    ImGui_ImplOpenGL3_NewFrame();
    if (hooks_.newUiFrame) hooks_.newUiFrame();
    ImGui::NewFrame();
    uiChanges_->Begin();
    ui_->Draw(scene, width, height, uiChanges_.get());
    if (hooks_.drawOverlays) hooks_.drawOverlays();
    ImGui::Render();
    ImDrawData& data = *ImGui::GetDrawData();
    TellOtherDrawLists(data, height);
    const PixelRect window{0, 0, width, height};
    PixelRect changed = worldChanged.Union(uiChanges_->Finish(width, height));
    if (whole) changed = window;
    // A frame that changes in part draws only that part, into the kept picture, which then goes
    // to the window; one that changes almost everywhere (the road) goes straight to the window.
    GLuint target = 0;
    if (changed.Area() * 10 < window.Area() * 6) target = renderer_->ComposedFrame(width, height);
    if (target == 0 || !composedKept_) changed = window;
    composedKept_ = target != 0;
    renderer_->Compose(target, width, height, changed, ui_->veil());
    const double redrawn =
        window.Area() > 0 ? static_cast<double>(changed.Area()) / static_cast<double>(window.Area()) : 0.0;
    if (!changed.Empty()) {
        if (changed != window) {
            ClipDrawData(data, changed, height);
            ui_->ClipModelsTo(changed);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
    }
    if (target != 0) renderer_->PresentComposed(width, height);
    return redrawn;
}

void FramePainter::TellOtherDrawLists(const ImDrawData& data, int height) {
    const ImDrawList* background = ImGui::GetBackgroundDrawList();
    const float h = static_cast<float>(height);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        if (&list == background) continue;
        ByteHash hash;
        PixelBounds bounds;
        for (const ImDrawVert& vertex : list.VtxBuffer) bounds.Add(vertex.pos.x, h - vertex.pos.y);
        hash.Add(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        hash.Add(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& command : list.CmdBuffer) {
            hash.AddValue(command.ClipRect);
            hash.AddValue(command.TextureId);
            hash.AddValue(command.ElemCount);
            hash.AddValue(command.IdxOffset);
            hash.AddValue(command.VtxOffset);
        }
        uiChanges_->Add(&list, hash.Value(), bounds.Rect().Grown(1));
    }
}

}  // namespace Drawing

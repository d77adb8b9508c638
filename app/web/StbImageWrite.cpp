// The PNG writer of Debian's stb headers, compiled in for the programs of the web build that
// write pictures (the icon maker run under Node); on a desktop Debian's libstb holds it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#pragma once
// The game's icon, drawn in code so that every size is sharp: a night-blue tile with a road
// running to the horizon and a yellow car seen from behind, its rear lights lit.
#include <cstdint>
#include <vector>

namespace Desktop {

// `size` × `size` pixels, 8-bit RGBA, rows from the top, straight (not premultiplied) alpha.
std::vector<std::uint8_t> DrawAppIcon(int size);

}  // namespace Desktop

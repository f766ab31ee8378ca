// palette.h -- the colours every picture shares, so sprites, screens and
// lettering read as one game.
#pragma once
#include "raster.h"

namespace ag::pal {

// Space: near-black blues, never pure black.
inline Color space_deep() { return rgb(4, 5, 16); }
inline Color space_mid() { return rgb(10, 14, 38); }
inline Color nebula_violet() { return rgb(90, 40, 140); }
inline Color nebula_teal() { return rgb(20, 90, 130); }

// The player's craft and the interface: white hull, electric blue, cyan.
inline Color hull_light() { return rgb(236, 242, 255); }
inline Color hull_shade() { return rgb(120, 136, 186); }
inline Color electric() { return rgb(40, 110, 255); }
inline Color electric_dark() { return rgb(22, 44, 150); }
inline Color cyan() { return rgb(60, 230, 255); }
inline Color cyan_pale() { return rgb(190, 250, 255); }

// Heat: engine flame, shots, explosions, the pick-up.
inline Color white_hot() { return rgb(255, 255, 232); }
inline Color yellow() { return rgb(255, 222, 70); }
inline Color orange() { return rgb(255, 128, 24); }
inline Color red() { return rgb(220, 36, 28); }
inline Color ember() { return rgb(70, 14, 30); }
inline Color gold() { return rgb(255, 196, 40); }

// The three aliens.
inline Color lime() { return rgb(150, 255, 90); }
inline Color green_dark() { return rgb(20, 110, 50); }
inline Color magenta() { return rgb(255, 50, 170); }
inline Color magenta_dark() { return rgb(110, 10, 90); }
inline Color amber() { return rgb(255, 150, 30); }
inline Color amber_dark() { return rgb(140, 60, 10); }
inline Color gunmetal() { return rgb(150, 160, 180); }
inline Color gunmetal_dark() { return rgb(60, 66, 84); }

}  // namespace ag::pal

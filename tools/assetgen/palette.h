// palette.h -- the colours every picture shares, so sprites, screens and
// lettering read as one game.
#pragma once
#include "raster.h"

namespace ag::pal {

// Space: near-black blues, never pure black.
inline Colour space_deep() { return rgb(4, 5, 16); }

inline Colour space_mid() { return rgb(10, 14, 38); }

inline Colour nebula_violet() { return rgb(90, 40, 140); }

inline Colour nebula_teal() { return rgb(20, 90, 130); }

// The player's craft and the interface: white hull, electric blue, cyan.
inline Colour hull_light() { return rgb(236, 242, 255); }

inline Colour hull_shade() { return rgb(120, 136, 186); }

inline Colour electric() { return rgb(40, 110, 255); }

inline Colour electric_dark() { return rgb(22, 44, 150); }

inline Colour cyan() { return rgb(60, 230, 255); }

inline Colour cyan_pale() { return rgb(190, 250, 255); }

// Heat: engine flame, shots, explosions, the pick-up.
inline Colour white_hot() { return rgb(255, 255, 232); }

inline Colour yellow() { return rgb(255, 222, 70); }

inline Colour orange() { return rgb(255, 128, 24); }

inline Colour red() { return rgb(220, 36, 28); }

inline Colour ember() { return rgb(70, 14, 30); }

inline Colour gold() { return rgb(255, 196, 40); }

// The three aliens.
inline Colour lime() { return rgb(150, 255, 90); }

inline Colour green_dark() { return rgb(20, 110, 50); }

inline Colour magenta() { return rgb(255, 50, 170); }

inline Colour magenta_dark() { return rgb(110, 10, 90); }

inline Colour amber() { return rgb(255, 150, 30); }

inline Colour amber_dark() { return rgb(140, 60, 10); }

inline Colour gunmetal() { return rgb(150, 160, 180); }

inline Colour gunmetal_dark() { return rgb(60, 66, 84); }

}  // namespace ag::pal

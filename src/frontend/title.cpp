// title.cpp -- PLACEHOLDER until the title sequence lands
#include "frontend/title.h"
#include "gfx/surface.h"

int title_sequence()
{
    load_sprite_images();
    return 0;
}

// collide.cpp -- the collision pass and the score for aliens shot
#include "game/collide.h"
#include "game/aliens.h"
#include "game/bullets.h"
#include "game/craft.h"
#include "game/items.h"
#include "game/world.h"
#include "gfx/overlap.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"

namespace {

// A sprite: its top-left corner on the screen and its picture.
struct Sprite {
    int x, y;
    SDL_Surface* image;
};

// Pixel-exact: both pictures opaque on one screen pixel. A missing picture
// (no craft mask this frame, say) touches nothing.
bool touch(const Sprite& a, const Sprite& b)
{
    return sprites_overlap(a.x, a.y, b.x, b.y, a.image, b.image) != 0;
}

int alien_score(int32_t kind) { return 10 * kind + 10; }

// At most one item per frame: a second item under the craft waits a frame.
void pick_up_item(const Sprite& craft)
{
    for (int i = 0; i < POWER_ITEM_SLOTS; i++) {
        const Entity& item = game.power_items[i];
        if (item.active == 1 && touch({item.x, item.y, power_image}, craft)) {
            collect_power_item(i);
            return;
        }
    }
}

// The shots. An alien's shot on the craft ends the pass over the bullets at
// once; a shot of the craft hits the lowest-numbered alien it touches, alive
// or exploding.
void shots(const Sprite& craft)
{
    for (Entity& bullet : game.bullets) {
        if (bullet.life < 0)
            continue;
        const Sprite shot{bullet.x, bullet.y, bullet_image};
        if (bullet.owner != PLAYER_OWNER) {
            if (touch(shot, craft)) {
                bullet.life = BULLET_SPENT;
                destroy_craft();
                return;
            }
            continue;
        }
        for (int a = 0; a < ALIEN_SLOTS; a++) {
            const Entity& alien = game.aliens[a];
            if (alien.active != 1 || !touch(shot, {alien.x, alien.y, alien_image(alien.kind)}))
                continue;
            game.score += alien_score(alien.kind);
            hit_alien(a);
            bullet.life = BULLET_SPENT;
            break;
        }
    }
}

// An alien in play and not exploding that touches the flying craft.
void ramming(const Sprite& craft)
{
    for (const Entity& alien : game.aliens) {
        if (alien.exploding == 0 && alien.active == 1 && game.player.exploding == 0 &&
            touch({alien.x, alien.y, alien_image(alien.kind)}, craft)) {
            destroy_craft();
            return;
        }
    }
}

}  // namespace

void check_collisions()
{
    const Entity& player = game.player;
    // The craft's shape is the frame drawn for its heading, copied for this
    // frame only. When it cannot be made (copy_region has said why), it is
    // null and nothing touches the craft this frame.
    SDL_Surface* mask = copy_region(player_image, FRAME_SIZE * player.heading, 0, FRAME_SIZE, FRAME_SIZE);
    const Sprite craft{player.x, player.y, mask};
    pick_up_item(craft);
    shots(craft);
    ramming(craft);
    SDL_FreeSurface(mask);
}

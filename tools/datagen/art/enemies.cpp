// The 32x32 enemies of the first two sheet rows: one family look per wave, each with its own
// silhouette and colours; entries no wave shows get colour variants of the families.
#include <cmath>
#include <cstdint>

#include "art.h"
#include "paint.h"
#include "sheet_layout.h"

namespace {

// Small creatures are painted from simple shapes, each on its own 32x32 canvas, and then copied to
// their places on the sprite sheet. A design function fixes the shape and usually takes its
// colours as arguments, so one shape can serve several entries. The entries table ties a sheet
// index to a design with its colours, and draw_enemies walks that table. Within a design the order
// of calls matters: later shapes cover earlier ones, and an erase must come after what it cuts and
// before what should survive. Mirrored parts use c as their axis, so column x pairs with 31 - x.
constexpr float c = 15.5f; // centre of a 32x32 square
constexpr float pi = 3.14159265f;

// Paints a 2x2 block whose shade drops from top left to bottom right, like a small lit bead.
// Coordinates are truncated, so 12.5 starts at column 12. The hue needs at least 8 levels, or the
// last shade index turns negative.
void eye(Canvas& k, float x, float y, Hue hue) {
    k.flat(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), shade(hue, levels(hue) - 3));
    k.flat(static_cast<std::int32_t>(x) + 1, static_cast<std::int32_t>(y),
           shade(hue, levels(hue) - 5));
    k.flat(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y) + 1,
           shade(hue, levels(hue) - 6));
    k.flat(static_cast<std::int32_t>(x) + 1, static_cast<std::int32_t>(y) + 1,
           shade(hue, levels(hue) - 8));
}

// Wave 0: armoured beetle marching down, mandibles first.
void beetle(Canvas& k, Hue body, Hue belly) {
    for (std::int32_t i = 0; i < 3; ++i) {
        const float y = 11.0f + 6.0f * static_cast<float>(i);
        // The outer leg ends lie at y = 8, 17 and 26 for roots at 11, 17 and 23, so the legs fan
        // out up, level and down. They come first so that the body covers their roots.
        k.capsule_pair(9, y, 3, y - 3 + 3.0f * static_cast<float>(i), 1.1f, c, mat(belly, -0.1f));
    }
    k.ellipse(c, 16, 9, 11, mat(belly, -0.05f));
    k.ellipse(c, 24.5f, 5.5f, 4.5f, mat(belly, 0.05f, 1));
    k.capsule_pair(12.5f, 27, 11, 30, 1.1f, c, mat(belly, 0.1f, 1));
    // Each wing case reaches x = 16.4, just past the axis, so the two halves meet without a gap.
    k.ellipse_pair(11.8f, 13.5f, 4.6f, 9, c, mat(body, 0.05f, 2));
    eye(k, 12.5f, 25, red);
    eye(k, 17.5f, 25, red);
}

// Wave 1: spiked mine that spins across the screen.
void mine(Canvas& k, Hue body, Hue light) {
    for (std::int32_t i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * pi / 4.0f;
        // Eight spikes, 45 degrees apart, start at radius 8, inside the body of radius 9.5 drawn
        // next, which hides their roots. With the pen they reach 15.4, just within the square.
        k.capsule(c + 8 * std::cos(a), c + 8 * std::sin(a), c + 14 * std::cos(a),
                  c + 14 * std::sin(a), 1.4f, mat(steel, 0.1f));
    }
    k.ellipse(c, c, 9.5f, 9.5f, mat(body, 0, 1));
    k.ring(c, c, 6, 4, mat(steel, 0.05f, 2));
    k.glow(c, c, 3.6f, light);
}

// Wave 2: arrowhead dart diving at the player.
void dart(Canvas& k, Hue body, Hue trim) {
    // Only the left half is listed, from the axis outwards and back; the nose is at y = 30,
    // pointing down, with the engine glows at the top.
    k.polygon_pair({{c, 30}, {c, 12}, {3, 4}, {6, 13}}, c, 3, mat(body));
    k.polygon_pair({{c, 26}, {c, 2}, {12, 6}, {11, 18}}, c, 2.5f, mat(trim, 0.05f, 1));
    k.ellipse(c, 18, 2.5f, 4, mat(sky, 0.25f, 2));
    k.glow(c, 3, 2.5f, orange);
    // Glows are placed one by one, so each pair has to add up to 31 by hand: 6 and 25.
    k.glow(6, 6, 1.6f, orange);
    k.glow(25, 6, 1.6f, orange);
}

// Wave 3: four-bladed throwing star.
void shuriken(Canvas& k, Hue body, Hue hub) {
    for (std::int32_t i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * pi / 2.0f;
        // Gives a point by its radius and its angle relative to the blade, so one triangle,
        // described once, serves all four quarter turns.
        auto p = [a](float r, float t) {
            return Point{c + r * std::cos(a + t), c + r * std::sin(a + t)};
        };
        // The corners sit at uneven angles, -1.1 and 0.75 radians from the tip, which makes the
        // blade look swept and the star seem to turn. The corner at radius 3 disappears under the
        // hub.
        k.polygon({p(3, -1.1f), p(14.5f, 0.0f), p(6, 0.75f)}, 2, mat(body));
    }
    k.ellipse(c, c, 5.5f, 5.5f, mat(hub, 0, 1));
    k.glow(c, c, 2.2f, gold);
}

// Wave 4: drifting jellyfish.
void jelly(Canvas& k, Hue body, Hue tentacle) {
    k.ellipse(c, 13, 12, 10, mat(body, 0.05f, 1));
    // Cuts the ellipse flat at y = 17 to leave a bell. It has to run before the tentacles, which
    // start on that line and would be cut away too.
    k.erase_polygon({{0, 17}, {32, 17}, {32, 32}, {0, 32}});
    for (std::int32_t i = 0; i < 5; ++i) {
        const float x = 8.0f + 3.8f * static_cast<float>(i);
        // Neighbouring tentacles bend in opposite directions, and each bends back in its lower
        // half.
        const float s = (i % 2) ? 1.5f : -1.5f;
        k.capsule(x, 17, x + s, 22, 1.1f, mat(tentacle, 0.05f));
        k.capsule(x + s, 22, x - s, 28, 1.0f, mat(tentacle, 0.0f));
    }
    // The rim hides both the cut edge of the bell and the tops of the tentacles.
    k.box(4.5f, 15, 26.5f, 17, 0.8f, mat(body, -0.1f, 2));
    k.ellipse(c, 9, 5, 4, mat(body, 0.25f, 2));
    eye(k, 11, 12, gold);
    // Starts at 19 rather than 20 because an eye is two pixels wide: columns 11 and 12 mirror to
    // 20 and 19.
    eye(k, 19, 12, gold);
}

// Wave 5: eye in an armoured ring, orbiting.
void eyeball(Canvas& k, Hue iris, Hue ring_hue) {
    k.ring(c, c, 14.5f, 10.5f, mat(ring_hue));
    for (std::int32_t i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * pi / 2.0f + pi / 4.0f;
        // The studs sit at radius 12.5, halfway between the ring's edges of 10.5 and 14.5.
        k.ellipse(c + 12.5f * std::cos(a), c + 12.5f * std::sin(a), 2.3f, 2.3f, mat(red, 0.1f, 1));
    }
    k.ellipse(c, c, 10.5f, 10.5f, mat(grey, 0.28f, 1));
    k.glow(c + 1, c + 1.5f, 5, iris, 0.3f);
    // Iris and pupil are shifted to the lower right and the two bright pixels below sit at the
    // upper left, so the eye seems to look aside under a light.
    k.flat_ellipse(c + 1.2f, c + 1.8f, 2.1f, 2.1f, shade(indigo, 0));
    k.flat(13, 12, shade(grey, levels(grey) - 1));
    k.flat(12, 13, shade(grey, levels(grey) - 2));
}

// Wave 6: crab that keeps formation.
void crab(Canvas& k, Hue body, Hue claw) {
    k.capsule_pair(10, 19, 5, 26, 1.2f, c, mat(body, -0.1f));
    k.capsule_pair(12, 21, 10, 29, 1.2f, c, mat(body, -0.1f));
    k.capsule_pair(9, 13, 5, 9, 1.6f, c, mat(body, 0));
    k.ellipse_pair(5, 6.5f, 4, 3.6f, c, mat(claw, 0, 1));
    // The wedges open the claws, so they follow the claws but precede the body. The second is the
    // first mirrored by hand: 3.5, 6 and 2.5 become 27.5, 25 and 28.5.
    k.erase_polygon({{3.5f, 3}, {6, 6.5f}, {2.5f, 7}});
    k.erase_polygon({{27.5f, 3}, {25, 6.5f}, {28.5f, 7}});
    k.ellipse(c, 16, 10, 7.5f, mat(body, 0.05f, 2));
    k.capsule_pair(13, 11, 12, 6, 1.0f, c, mat(body, 0.1f, 1));
    k.glow(12, 5.5f, 2, lime);
    k.glow(19, 5.5f, 2, lime);
    k.box(11, 19, 20, 20, 0.5f, mat(body, -0.3f, 3));
}

// Wave 7: finned swimmer that banks along its loop.
void swimmer(Canvas& k, Hue body, Hue fin) {
    k.polygon_pair({{c, 20}, {5, 24}, {3, 30}, {c, 26}}, c, 2, mat(fin, -0.05f));
    k.polygon_pair({{c, 2}, {11, 6}, {10, 12}, {c, 14}}, c, 2, mat(fin, -0.05f));
    k.ellipse(c, 15, 6.5f, 13, mat(body, 0, 1));
    k.ellipse(c, 23, 3, 4, mat(sky, 0.2f, 2));
    // Stripes fall at y = 6, 10 and 14; stopping before 18 keeps them clear of the ellipse that
    // begins at y = 19.
    for (std::int32_t y = 6; y < 18; y += 4)
        k.box(12.5f, static_cast<float>(y), 18.5f, static_cast<float>(y), 0, mat(body, -0.35f, 2));
}

// Wave 8: saw blade spinning on the diagonals.
void saw(Canvas& k, Hue body, Hue hub) {
    std::vector<Point> teeth;
    for (std::int32_t i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * pi / 12.0f;
        const float r = (i % 2) ? 10.5f : 14.8f;
        // Tips are turned by 0.18 radians, about 10 of the 15 degrees to the next notch, so each
        // tooth has one long and one steep side and the blade shows a direction.
        const float a2 = a + ((i % 2) ? 0.0f : 0.18f);
        teeth.push_back({c + r * std::cos(a2), c + r * std::sin(a2)});
    }
    k.polygon(teeth, 3, mat(body, 0.05f));
    k.ring(c, c, 8, 5, mat(hub, 0, 1));
    k.ellipse(c, c, 3.2f, 3.2f, mat(red, 0.1f, 2));
}

// Wave 10: domed saucer.
void saucer(Canvas& k, Hue body, Hue dome) {
    k.ellipse(c, 19, 14.5f, 6, mat(body));
    k.ellipse(c, 22, 8, 3.5f, mat(body, -0.2f, 1));
    k.ellipse(c, 14, 7.5f, 7, mat(dome, 0.1f, 2));
    k.erase_polygon({{0, 26}, {32, 26}, {32, 32}, {0, 32}});
    // Five lights, 5 pixels apart and centred on x = 15.5, alternate with red at both ends.
    for (std::int32_t i = 0; i < 5; ++i)
        k.glow(5.5f + 5.0f * static_cast<float>(i), 19.5f, 1.3f, (i % 2) ? gold : red, 0.7f);
    k.glow(c, 25, 2.2f, sky);
}

// Wave 11: bat-winged fighter.
void batwing(Canvas& k, Hue body, Hue wing) {
    // The points along the lower edge alternate between deep and shallow, which gives the wing its
    // scalloped outline. The fuselage drawn next covers the seam at the axis.
    k.polygon_pair({{c, 8}, {2, 4}, {1, 16}, {5, 13}, {8, 20}, {11, 16}, {c, 24}}, c, 2.5f,
                   mat(wing));
    k.capsule(c, 6, c, 27, 3.5f, mat(body, 0, 1));
    k.ellipse(c, 22, 2, 3.5f, mat(red, 0.3f, 2));
    k.glow(c, 4.5f, 2, purple);
}

// Wave 12: armoured seed pod.
void pod(Canvas& k, Hue body, Hue leaf) {
    k.polygon_pair({{c, 4}, {5, 1}, {9, 9}}, c, 1.5f, mat(leaf));
    k.ellipse(c, 17, 10, 13, mat(body));
    for (std::int32_t i = -1; i <= 1; ++i)
        k.capsule(c + 5.0f * static_cast<float>(i), 8, c + 5.5f * static_cast<float>(i), 27, 0.7f,
                  mat(body, -0.3f, 1));
    k.glow(c, 20, 3, red, 0.4f);
}

// Wave 13: bone-white skull drone.
void skull(Canvas& k, Hue bone, Hue eyes) {
    k.ellipse(c, 13, 12, 11, mat(bone));
    k.box(9, 20, 22, 27, 2, mat(bone, -0.05f, 1));
    // The sockets are cut only once skull and jaw are complete, then refilled with ellipses of the
    // same size, so these numbers must match those in the loop below.
    k.erase_ellipse(10.5f, 14, 3.2f, 3.6f);
    k.erase_ellipse(20.5f, 14, 3.2f, 3.6f);
    for (float x : {10.5f, 20.5f}) {
        k.flat_ellipse(x, 14, 3.2f, 3.6f, shade(eyes, 0));
        k.glow(x, 14.5f, 1.8f, eyes);
    }
    k.polygon({{c, 17}, {13.5f, 21}, {17.5f, 21}}, 0.5f, mat(bone, -0.4f, 2));
    for (std::int32_t x = 11; x <= 19; x += 3)
        k.box(static_cast<float>(x), 24, static_cast<float>(x), 26, 0, mat(bone, -0.45f, 2));
}

// Wave 14: faceted crystal.
void crystal(Canvas& k, Hue body) {
    // The four facets share these corners, so moving one keeps them joined. Their second mat value
    // falls from 0.25 at the top left to -0.3 at the bottom right, which sets the faces apart.
    const Point top{c, 1}, bottom{c, 30}, left{3, 12}, right{28, 12}, mid{c, 12};
    k.polygon({top, left, mid}, 0, mat(body, 0.25f));
    k.polygon({top, mid, right}, 0, mat(body, 0.05f));
    k.polygon({left, bottom, mid}, 0, mat(body, -0.1f));
    k.polygon({mid, bottom, right}, 0, mat(body, -0.3f));
    k.polygon({{c, 6}, {9, 12}, {c, 22}, {22, 12}}, 0, mat(body, 0.15f, 1));
    k.glow(c, 12, 2.5f, grey, 0.7f);
}

// Wave 15: three-winged fighter.
void trifighter(Canvas& k, Hue body, Hue trim) {
    k.polygon_pair({{c, 29}, {c, 3}, {2, 10}, {3, 15}}, c, 2.5f, mat(body));
    k.polygon_pair({{c, 25}, {c, 9}, {9, 13}}, c, 2, mat(trim, 0.05f, 1));
    k.ellipse(c, 15, 3, 5, mat(sky, 0.25f, 2));
    k.glow(4, 12, 1.5f, gold);
    k.glow(27, 12, 1.5f, gold);
}

// Wave 16: squid swinging on its string.
void squid(Canvas& k, Hue body, Hue tentacle) {
    for (std::int32_t i = 0; i < 4; ++i) {
        const float x = 9.5f + 4.0f * static_cast<float>(i);
        // The two left tentacles spread left and the two right ones right; the lower halves return
        // to 0.3 of that offset, so they curl inwards.
        const float s = (i < 2) ? -2.0f : 2.0f;
        k.capsule(x, 18, x + s, 24, 1.3f, mat(tentacle));
        k.capsule(x + s, 24, x + s * 0.3f, 30, 1.0f, mat(tentacle, -0.05f));
    }
    k.polygon_pair({{c, 1}, {8, 10}, {6, 20}, {c, 21}}, c, 4, mat(body, 0, 1));
    k.polygon_pair({{6, 13}, {1, 18}, {7, 18}}, c, 1, mat(body, -0.1f, 1));
    eye(k, 11, 15, gold);
    eye(k, 19, 15, gold);
}

// Wave 17: spinning torus with a core.
void torus(Canvas& k, Hue body, Hue core) {
    for (std::int32_t i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * pi / 2.0f;
        k.ellipse(c + 12.5f * std::cos(a), c + 12.5f * std::sin(a), 2.5f, 2.5f, mat(steel, 0.1f));
    }
    k.ring(c, c, 12, 6, mat(body, 0, 1));
    // The core's radius of 4.5 fits inside the ring's hole of 6, leaving a gap around it.
    k.glow(c, c, 4.5f, core, 0.35f);
}

// Wave 18: spinning cog.
void cog(Canvas& k, Hue body) {
    std::vector<Point> pts;
    for (std::int32_t i = 0; i < 40; ++i) {
        const float a = static_cast<float>(i) * pi / 20.0f;
        // Points go in pairs, two at 14.5 and then two at 11, so tooth tops and gaps have width
        // instead of coming to a point. Forty points make ten teeth.
        const float r = ((i / 2) % 2) ? 11.0f : 14.5f;
        pts.push_back({c + r * std::cos(a), c + r * std::sin(a)});
    }
    k.polygon(pts, 2.5f, mat(body));
    for (std::int32_t i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * pi / 2.0f + pi / 4.0f;
        // The holes cover radius 4.5 to 8.5, between the hub of 3.8 and the tooth gaps at 11, so
        // they weaken neither edge.
        k.erase_ellipse(c + 6.5f * std::cos(a), c + 6.5f * std::sin(a), 2, 2);
    }
    k.ellipse(c, c, 3.8f, 3.8f, mat(steel, 0.1f, 1));
    k.glow(c, c, 1.6f, red, 0.6f);
}

// Wave 19: atom with electrons.
void atom(Canvas& k, Hue body, Hue orbit) {
    for (std::int32_t o = 0; o < 3; ++o) {
        const float t = static_cast<float>(o) * pi / 3.0f;
        for (std::int32_t i = 0; i < 36; ++i) {
            const float a = static_cast<float>(i) * pi / 18.0f;
            const float x = 14 * std::cos(a), y = 5 * std::sin(a);
            // Turns the flat 14 by 5 ellipse by t, giving three orbits 60 degrees apart, each
            // drawn as 36 dots.
            const float rx = x * std::cos(t) - y * std::sin(t),
                        ry = x * std::sin(t) + y * std::cos(t);
            k.ellipse(c + rx, c + ry, 0.9f, 0.9f, mat(orbit, 0.2f));
        }
    }
    k.ellipse(c, c, 6.5f, 6.5f, mat(body, 0.05f, 1));
    k.ellipse(c - 2, c - 1.5f, 2.5f, 2.5f, mat(red, 0.1f, 2));
    k.ellipse(c + 2, c + 2, 2.5f, 2.5f, mat(gold, 0.1f, 2));
    for (std::int32_t i = 0; i < 3; ++i) {
        const float t = static_cast<float>(i) * pi / 3.0f;
        // Each electron sits at one end of an orbit's long axis, because these angles repeat those
        // used for the orbits.
        k.glow(c + 14 * std::cos(t), c + 14 * std::sin(t), 2.2f, sky);
    }
}

// Wave 20: blinking lantern mine; the lit frame flashes.
void lantern(Canvas& k, Hue body, bool lit) {
    k.capsule_pair(8, 6, 5, 2, 1.2f, c, mat(steel, 0.1f));
    k.capsule_pair(8, 25, 5, 29, 1.2f, c, mat(steel, 0.1f));
    k.ellipse(c, c, 11, 12, mat(body));
    k.box(4, 14, 27, 17, 1, mat(steel, 0, 1));
    k.ellipse(c, c, 5.5f, 5.5f, mat(steel, -0.2f, 2));
    if (lit) {
        k.glow(c, c, 5, gold, 0.5f);
        k.flat_ellipse(c, c, 1.5f, 1.5f, shade(grey, levels(grey) - 1));
    } else {
        // Here the flat disc comes first and the glow lies on top, the reverse of the lit state,
        // where a small bright disc goes over the glow.
        k.flat_ellipse(c, c, 4.5f, 4.5f, shade(red, 1));
        k.glow(c, c, 2, red, 0.5f);
    }
}

using Design = void (*)(Canvas&);

// A sheet index with the function that paints it. Table entries are lambdas without captures,
// since only those convert to the plain function pointer; colours are therefore written inside
// each one.
struct Entry {
    std::int32_t index;
    Design design;
};

// clang-format off
const Entry entries[] = {
    {0,  [](Canvas& k) { beetle(k, red, copper); }},          // spare
    {1,  [](Canvas& k) { mine(k, blue, sky); }},              // spare
    {2,  [](Canvas& k) { crab(k, teal, sky); }},              // wave 6
    {3,  [](Canvas& k) { jelly(k, pink, purple); }},          // wave 4
    {4,  [](Canvas& k) { beetle(k, green, copper); }},        // wave 0
    {5,  [](Canvas& k) { mine(k, red, gold); }},              // wave 1
    {6,  [](Canvas& k) { dart(k, orange, gold); }},           // wave 2
    {7,  [](Canvas& k) { saucer(k, steel, sky); }},           // wave 10
    {8,  [](Canvas& k) { shuriken(k, purple, steel); }},      // wave 3
    {9,  [](Canvas& k) { pod(k, lime, green); }},             // wave 12
    {10, [](Canvas& k) { trifighter(k, red, steel); }},       // wave 15
    {11, [](Canvas& k) { crystal(k, sky); }},                 // wave 14
    {14, [](Canvas& k) { swimmer(k, gold, orange); }},        // wave 7
    {15, [](Canvas& k) { dart(k, purple, pink); }},           // spare
    {16, [](Canvas& k) { eyeball(k, blue, steel); }},         // wave 5
    {17, [](Canvas& k) { jelly(k, teal, sky); }},             // spare
    {18, [](Canvas& k) { batwing(k, indigo, purple); }},      // wave 11
    {19, [](Canvas& k) { cog(k, copper); }},                  // wave 18
    {20, [](Canvas& k) { saw(k, steel, red); }},              // wave 8
    {21, [](Canvas& k) { skull(k, sand, red); }},             // wave 13
    {22, [](Canvas& k) { squid(k, pink, red); }},             // wave 16
    {23, [](Canvas& k) { crab(k, orange, gold); }},           // spare
    {24, [](Canvas& k) { torus(k, teal, lime); }},            // wave 17
    {25, [](Canvas& k) { saucer(k, gold, pink); }},           // spare
    {27, [](Canvas& k) { lantern(k, orange, false); }},       // wave 20
    {28, [](Canvas& k) { lantern(k, orange, true); }},        // wave 20, flashing
    {29, [](Canvas& k) { cog(k, steel); }},                   // spare
    {33, [](Canvas& k) { atom(k, indigo, blue); }},           // wave 19 (also cut as 228)
    {38, [](Canvas& k) { crystal(k, pink); }},                // spare
    {39, [](Canvas& k) { trifighter(k, green, sand); }},      // spare
};
// clang-format on

} // namespace

// Indexes may have gaps, and squares not listed are left as they are. An index listed twice would
// be rendered twice to the same place.
void draw_enemies(BITMAP* sheet) {
    for (const Entry& e : entries) {
        // A new canvas for each entry keeps shapes and erasures of one design from reaching the
        // next.
        Canvas k(32, 32);
        e.design(k);
        const Spot s = entry_spot(e.index);
        k.render(sheet, s.x, s.y);
    }
}

// The picture the player shares from a game (the result panel, or the board for help): a
// framed card around the picture with the game's title, the share icon and the QR code with its
// line, drawn offscreen, saved as "share.png" and handed to the system's share sheet. The title
// is scaled down where it would run under the icon badge in the top-right corner.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/scene/Node.h"

struct ShareCardLayout {
    plat::Size size;        // the card
    float titleTop;         // the title picture's top, below the card's top
    float textWidth;        // the width the QR code's line wraps at
};

// `picture` is centred on the card, under the title, the icon and the QR code. The share sheet
// opens from `origin` (world space) once the file is written; nothing is shared when drawing or
// saving fails.
void shareCard(const ShareCardLayout& layout, const plat::RefPtr<plat::Node>& picture, plat::Vec2 origin);

/*
 * Swaps one popup for another under the same parent; the newcomer's onClose callback holds the
 * covered one and shows it again.
 */
#include "Classes/popups/CoveringPopup.h"

using namespace plat;

bool coverPopup(PopupLayer* current, const RefPtr<PopupLayer>& next) {
    Node* parent = current->getParent();
    if (!parent || !next) return false;
    current->setVisible(false);
    RefPtr<PopupLayer> self(current);
    next->onClose = [self] { self->setVisible(true); };
    parent->addChild(next, current->getLocalZOrder());
    return true;
}

/*
 * Shows a game's moves in two columns with a number column on the left, and reports a tapped move
 * to its owner. The setters store their data and call rebuild, which makes the labels anew and
 * ends in setCurrent to restore the highlight and the scrolling; setNotes and resize avoid that
 * work when they can. cellOrigin and plyAt are inverse mappings between a move and its place, both
 * shifted by lead_. A tap changes nothing here by itself: the owner answers onMoveChosen, for
 * instance by calling setCurrent.
 */
#include "Classes/scenes/MoveListView.h"

#include <algorithm>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/popups/LocalizedFormat.h"
#include "platform/base/Application.h"
#include "platform/base/UserDefault.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Layer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {
constexpr float kNumberWidth = 76;
constexpr float kTextInset = 8;
constexpr float kPanelInset = 10;
const ColorRGBA kText{238, 221, 204, 255};
const ColorRGBA kNumberText{190, 165, 135, 255};
const ColorRGBA kHighlight{255, 196, 90, 90};
}  // namespace

RefPtr<MoveListView> MoveListView::create(Size size) {
    RefPtr<MoveListView> view(new MoveListView());
    return view->initWithSize(size) ? view : nullptr;
}

Notation MoveListView::preferredNotation() {
    const std::string name = UserDefault::getInstance()->getStringForKey("Notation");
    // A stored name that is empty or unknown yields no notation, and the choice then falls to the
    // language.
    if (auto chosen = notationFromName(name)) return *chosen;
    // The language the game speaks (the player's choice in the settings, else the system's).
    const LocalLanguage::Language language = LocalLanguage::getInstance()->language();
    const bool chinese = language == LocalLanguage::Language::SimplifiedChinese ||
                         language == LocalLanguage::Language::TraditionalChinese;
    return chinese ? Notation::Chinese : Notation::Wxf;
}

// A move gets one mark, the strongest: a capture that gives mate shows mate alone.
std::string MoveListView::markOf(const ShownMove& move) {
    if (move.outcome == ep_mate) return localized("MoveMark_Mate");
    if (move.check()) return localized("MoveMark_Check");
    if (move.capture) return localized("MoveMark_Capture");
    return "";
}

bool MoveListView::initWithSize(Size size) {
    if (!Node::init()) return false;
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    setName("MoveList");
    // The panel is decoration, and the list works without it; without the scroll view below, init
    // fails.
    if (RefPtr<Scale9Sprite> panel = Scale9Sprite::createWithFrameName("game-player-box.png", Rect(19, 19, 2, 2))) {
        panel->setPreferredSize(size);
        panel->setAnchorPoint({0, 0});
        panel->setPosition(0, 0);
        addChild(panel, -1);
        panel_ = panel.get();
    }
    const Size view(size.width - 2 * kPanelInset, size.height - 2 * kPanelInset);
    RefPtr<ScrollView> scroll = ScrollView::create(view);
    if (!scroll) return false;
    scroll->setPosition(kPanelInset, kPanelInset);
    scroll->setName("MoveListScroll");
    addChild(scroll);
    scroll_ = scroll.get();

    listener_ = TouchListener::create();
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        return isVisibleInTree() && !scroll_->clipsOut(t->getLocation());
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        if (scroll_->isTouchMoved() || scroll_->clipsOut(t->getLocation())) return;
        const long ply = plyAt(t->getLocation());
        // Passes the number of moves played up to and including the tapped one, the same count
        // that setCurrent takes: a tap on the first move passes 1.
        if (ply >= 0 && onMoveChosen) onMoveChosen(static_cast<size_t>(ply) + 1);
    };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener_, this);
    rebuild();
    return true;
}

void MoveListView::resize(Size size) {
    if (size.width == getContentSize().width && size.height == getContentSize().height) return;
    setContentSize(size);
    if (auto* panel = dynamic_cast<Scale9Sprite*>(panel_)) panel->setPreferredSize(size);
    // The column width comes from the view size, so this must precede rebuild.
    scroll_->setViewSize(Size(size.width - 2 * kPanelInset, size.height - 2 * kPanelInset));
    rebuild();
}

float MoveListView::columnWidth() const { return (scroll_->getViewSize().width - kNumberWidth) / 2; }

// Gives the upper left corner of a cell in container coordinates, where y grows upwards. With
// lead_ = 1 the first slot stays empty: ply 3 takes slot 4, the left column of the third row. The
// container's height must already be set for the current rows.
Vec2 MoveListView::cellOrigin(size_t ply) const {
    const size_t slot = ply + lead_;
    const float top = scroll_->getContainerSize().height - static_cast<float>(slot / 2) * kRowHeight;
    return {kNumberWidth + static_cast<float>(slot % 2) * columnWidth(), top};
}

long MoveListView::plyAt(Vec2 world) const {
    const Vec2 p = scroll_->getContainer()->convertToNodeSpace(world);
    const float fromTop = scroll_->getContainerSize().height - p.y;
    if (fromTop < 0 || p.x < kNumberWidth) return -1;
    const long row = static_cast<long>(fromTop / kRowHeight);
    // A touch exactly on the right edge would compute column 2, so the column is capped at 1. The
    // empty slot before a first move by black gives ply -1, and the end row gives a ply past the
    // last move; both return -1.
    const long column = std::min(1L, static_cast<long>((p.x - kNumberWidth) / columnWidth()));
    const long ply = row * 2 + column - static_cast<long>(lead_);
    return ply >= 0 && ply < static_cast<long>(moves_.size()) ? ply : -1;
}

void MoveListView::setMoves(const std::vector<ShownMove>& moves) {
    // A copy, so the conversion below leaves the caller's texts alone. The piece setting is read
    // here, and a later change of it shows only after the next call.
    moves_ = moves;
    // Chinese texts take the characters of the pieces on the board.
    if (CommonUtils::getTraditionalPieces())
        for (ShownMove& move : moves_) move.text = traditionalChinese(move.text);
    current_ = moves_.size();
    rebuild();
}

void MoveListView::setBlackFirst(bool blackFirst) {
    lead_ = blackFirst ? 1 : 0;
    rebuild();
}

void MoveListView::setNotes(const std::vector<std::string>& notes) {
    // A review adds notes a few at a time: only the labels whose note changed are set again.
    const auto noteOf = [](const std::vector<std::string>& list, size_t ply) { return ply < list.size() ? list[ply] : ""; };
    std::vector<std::string> before = std::move(notes_);
    notes_ = notes;
    // labels_ is indexed by ply below, which holds only while there is one label per move. A list
    // shorter than the moves counts as empty notes, so a note that was dropped is cleared too.
    if (labels_.size() != moves_.size()) return rebuild();
    for (size_t ply = 0; ply < moves_.size(); ++ply) {
        if (noteOf(before, ply) != noteOf(notes_, ply)) setMoveLabel(ply);
    }
}

std::string MoveListView::moveText(size_t ply) const {
    const std::string mark = markOf(moves_[ply]);
    const std::string note = ply < notes_.size() ? notes_[ply] : "";
    return moves_[ply].text + note + (mark.empty() ? "" : " " + mark);
}

void MoveListView::setMoveLabel(size_t ply) {
    auto* label = dynamic_cast<Label*>(labels_[ply]);
    if (!label) return;
    label->setString(moveText(ply));
    // Back to full size first, or a text that lost its note and fits again would stay shrunk. With
    // a column of 200 the room is 184, and a text 230 wide is scaled to 0.8.
    label->setScale(1);
    const float room = columnWidth() - 2 * kTextInset, w = label->getContentSize().width;
    if (w > room && w > 0) label->setScale(room / w);
}

void MoveListView::setEndText(const std::string& text) {
    endText_ = text;
    rebuild();
}

void MoveListView::rebuild() {
    Node* container = scroll_->getContainer();
    container->removeAllChildren();
    // The container has just dropped these nodes, so the plain pointers to them must go as well.
    labels_.clear();
    highlight_ = nullptr;
    endLabel_ = nullptr;
    const Size view = scroll_->getViewSize();
    // Half-filled rows count in full: 6 moves with black first take 7 slots, so (6 + 1 + 1) / 2 =
    // 4 rows. The container is at least as high as the view, which keeps a short list at the top.
    const size_t rows = (moves_.size() + lead_ + 1) / 2 + (endText_.empty() ? 0 : 1);
    scroll_->setContainerSize(Size(view.width, std::max(view.height, static_cast<float>(rows) * kRowHeight)));

    RefPtr<LayerColor> mark = LayerColor::create(kHighlight, columnWidth(), kRowHeight);
    mark->setName("MoveHighlight");
    container->addChild(mark, 0);
    highlight_ = mark.get();

    const std::string font = CommonUtils::getSystemFont();
    auto addLabel = [&](const std::string& text, Vec2 at, ColorRGBA colour, float width) {
        RefPtr<Label> label = Label::createWithSystemFont(text, font, kFontSize);
        label->setTextColor(colour);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(at.x + kTextInset, at.y - kRowHeight / 2);
        // A text wider than its column is scaled down rather than run into the next one.
        const float w = label->getContentSize().width;
        if (w > width - 2 * kTextInset && w > 0) label->setScale((width - 2 * kTextInset) / w);
        container->addChild(label, 1);
        return label.get();
    };
    for (size_t ply = 0; ply < moves_.size(); ++ply) {
        const Vec2 at = cellOrigin(ply);
        const size_t slot = ply + lead_;
        // A number stands before each left-hand move, and also before a first move by black, which
        // then reads "1...".
        if (slot % 2 == 0 || ply == 0)
            addLabel(std::to_string(slot / 2 + 1) + (slot % 2 == 0 ? "." : "..."), {0, at.y}, kNumberText, kNumberWidth);
        Node* label = addLabel(moveText(ply), at, kText, columnWidth());
        label->setName("Move" + std::to_string(ply + 1));
        labels_.push_back(label);
    }
    if (!endText_.empty()) {
        const float top = scroll_->getContainerSize().height - static_cast<float>((moves_.size() + lead_ + 1) / 2) * kRowHeight;
        endLabel_ = addLabel(endText_, {0, top}, kText, view.width);
        endLabel_->setName("MoveListEnd");
    }
    // current_ may exceed a list that has become shorter, so it is limited again here.
    setCurrent(std::min(current_, moves_.size()));
}

void MoveListView::setCurrent(size_t plies) {
    current_ = std::min(plies, moves_.size());
    if (!highlight_) return;
    highlight_->setVisible(current_ > 0);
    if (current_ == 0) {
        scroll_->setContentOffset(scroll_->clampOffset(scroll_->minContainerOffset()));
        return;
    }
    const Vec2 at = cellOrigin(current_ - 1);
    highlight_->setPosition(at.x, at.y - kRowHeight);
    // Scroll the least that shows the whole row.
    const float viewHeight = scroll_->getViewSize().height;
    // A row's top appears at at.y + offset.y in the view. With rows of 40, a view of 300, a
    // container of 800 and offset 0, the first move's top is at 800, so the offset becomes -500
    // and the row sits at the upper edge. A row already in full view changes nothing.
    Vec2 offset = scroll_->getContentOffset();
    if (at.y + offset.y > viewHeight) offset.y = viewHeight - at.y;
    if (at.y - kRowHeight + offset.y < 0) offset.y = kRowHeight - at.y;
    // At the latest move the end row shows too.
    if (current_ == moves_.size()) offset.y = 0;
    scroll_->setContentOffset(scroll_->clampOffset(offset));
}

Node* MoveListView::moveLabel(size_t ply) const { return ply < labels_.size() ? labels_[ply] : nullptr; }

// Table and scroll views, buttons driven by injected touches, and the timeline player.
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/scene/IntervalActions.h"
#include "platform/scene/Layer.h"
#include "platform/ui/ClippingRectangleNode.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TableView.h"
#include "tests/platform_media/ui_fixture.h"

namespace uitest {
namespace {

// Rows of 50 points; counts the cells it had to make.
struct Rows : TableViewDataSource {
    // Tests change this between reloads to shorten or empty the list.
    long rows = 100;
    int created = 0;
    // Logs every index the table asks for, repeats included, so a test can tell whether the table
    // asked at all.
    std::vector<long> asked;
    Size tableCellSizeForIndex(TableView* t, long) override { return {t->getViewSize().width, 50}; }
    long numberOfCellsInTableView(TableView*) override { return rows; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, long idx) override {
        asked.push_back(idx);
        // The queue is tried first and a cell is made only when it is empty, so created stays low
        // only if the table hands back cells that went out of view.
        RefPtr<TableViewCell> cell = t->dequeueCell();
        if (!cell) {
            ++created;
            cell = TableViewCell::create();
        }
        // A reused cell still carries what a test put into its former row. Clearing it here is
        // what removes an old button together with its listener.
        cell->removeAllChildren();
        // The tag records the row the cell was last filled for, which lets a test catch a cell
        // shown at the wrong index.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
};

class TableTest : public UiTest {
protected:
    // The view is 200 points high although the surface shows only 100. Injected touches are not
    // limited to the surface, so tests also touch rows above y 100.
    void SetUp() override {
        UiTest::SetUp();
        table_ = TableView::create(&rows_, Size(100, 200));
        table_->setPosition(0, 0);
        scene_->addChild(table_);
        table_->reloadData();
        step();
    }
    EventDispatcher* input() { return Director::getInstance()->getEventDispatcher(); }
    Rows rows_;
    RefPtr<TableView> table_;
};

TEST_F(TableTest, RowsFillFromTheTopAndOnlyVisibleRowsHaveCells) {
    // 100 rows of 50 points make 5000. The lowest offset is the view height less that, 200 - 5000
    // = -4800, and it puts the top of the list at the top of the view.
    EXPECT_EQ(table_->getContainerSize(), Size(100, 5000));
    EXPECT_EQ(table_->getContentOffset(), table_->minContainerOffset());
    EXPECT_EQ(table_->minContainerOffset(), Vec2(0, -4800));
    EXPECT_EQ(table_->visibleIndices(), (std::vector<long>{0, 1, 2, 3}));
    // Row 0 is at the top of the container.
    EXPECT_EQ(table_->cellAtIndex(0)->getPosition(), Vec2(0, 4950));
    // The container counts y upwards, so row i starts at 5000 - 50 * (i + 1): row 0 at 4950, row 3
    // at 4800.
    EXPECT_EQ(table_->cellAtIndex(3)->getPosition(), Vec2(0, 4800));
    EXPECT_EQ(table_->cellAtIndex(4), nullptr);
}

TEST_F(TableTest, ScrollingReusesCellsInsteadOfMakingNewOnes) {
    // Raising the offset from -4800 to 0 goes from the first row to the last. Steps of 25 stop at
    // every half row, where five rows show at once, the most this view needs.
    for (int y = -4800; y <= 0; y += 25) table_->setContentOffset(Vec2(0, static_cast<float>(y)));
    // Five cells can be in view together, and the limit leaves room for one more. Without reuse,
    // the trip over 100 rows would make at least one cell a row.
    EXPECT_LE(rows_.created, 6);
    EXPECT_EQ(table_->visibleIndices(), (std::vector<long>{96, 97, 98, 99}));
    // Offset halfway through a row shows five rows.
    table_->setContentOffset(Vec2(0, -2425));
    // The view shows container heights 2425 to 2625. Row 47 spans 2600..2650 and row 51 spans
    // 2400..2450, so both are cut in half and still need cells.
    EXPECT_EQ(table_->visibleIndices(), (std::vector<long>{47, 48, 49, 50, 51}));
    for (long i : table_->visibleIndices()) EXPECT_EQ(table_->cellAtIndex(i)->getTag(), i);
}

TEST_F(TableTest, ReloadKeepsTheOffsetAndClampingKeepsItInRange) {
    table_->setContentOffset(Vec2(0, -2000));
    rows_.rows = 30;  // a shorter list: the old offset lies beyond its minimum
    Vec2 before = table_->getContentOffset();
    table_->reloadData();
    // Reloading leaves an out-of-range offset alone, so the caller has to clamp it after the list
    // gets shorter.
    EXPECT_EQ(table_->getContentOffset(), before);
    // 30 rows make 1500 points, and 200 - 1500 = -1300.
    EXPECT_EQ(table_->minContainerOffset(), Vec2(0, -1300));
    // std::clamp needs a lower bound that is not above the upper one. That holds for 30 rows but
    // not for a list shorter than the view, which is why the two-row case below goes through
    // clampOffset.
    Vec2 clamped(0, std::clamp(before.y, table_->minContainerOffset().y, table_->maxContainerOffset().y));
    table_->setContentOffset(clamped);
    EXPECT_EQ(table_->getContentOffset(), Vec2(0, -1300));
    EXPECT_EQ(table_->visibleIndices(), (std::vector<long>{0, 1, 2, 3}));
    // A list shorter than the view rests at its top: the clamp gives the minimum, which is
    // above the maximum then.
    rows_.rows = 2;
    table_->reloadData();
    // Two rows are 100 points high, so the minimum is 200 - 100 = 100. Requests from below and
    // from above both end there.
    EXPECT_EQ(table_->clampOffset({0, -50}), Vec2(0, 100));
    EXPECT_EQ(table_->clampOffset({0, 500}), Vec2(0, 100));
    table_->setContentOffset(table_->clampOffset(table_->getContentOffset()));
    // Row 0 starts at 50 in the container, and with the offset of 100 at 150 in the view, so its
    // upper edge meets the view's top at 200.
    EXPECT_EQ(table_->cellAtIndex(0)->getPosition().y + table_->getContentOffset().y, 150) << "row 0 at the top";
    // Emptying the list takes every cell back.
    rows_.rows = 0;
    table_->reloadData();
    EXPECT_TRUE(table_->visibleIndices().empty());
    // Cells of an emptied list go to the queue for later use and are not thrown away.
    EXPECT_GT(table_->queuedCellCount(), 0u);
}

// Rows of 50 points whose cells keep their button (and its listener) when they are reused.
struct ReusedRows : TableViewDataSource {
    // Holds the row of each finished tap, read from the cell's tag at that moment.
    std::vector<long> tapped;
    // Plain pointers, one for each cell made. They stay good only while the table keeps those
    // cells.
    std::vector<Node*> buttons;
    Size tableCellSizeForIndex(TableView* t, long) override { return {t->getViewSize().width, 50}; }
    long numberOfCellsInTableView(TableView*) override { return 100; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, long idx) override {
        RefPtr<TableViewCell> cell = t->dequeueCell();
        if (!cell) {
            ++created;
            cell = TableViewCell::create();
            auto button = Sprite::createWithFrameName("red.png");
            // The 4-point sprite becomes 40 × 40. Centred at (50, 25), it covers x 30..70 and y
            // 5..45 of its row.
            button->setScale(10);
            button->setPosition(50, 25);
            cell->addChild(button);
            buttons.push_back(button.get());
            auto listener = TouchListener::create();
            Sprite* raw = button.get();
            listener->onTouchBegan = [raw](Touch* touch, Event*) { return raw->hitTest(touch->getLocation()); };
            TableViewCell* row = cell.get();  // the listener lives in the cell: no cycle
            // The row is read from the tag when the tap ends. An index captured here would go
            // stale, because this listener is made once and then serves every row its cell is
            // reused for.
            listener->onTouchEnded = [this, row](Touch*, Event*) { tapped.push_back(row->getTag()); };
            // Registered only when the cell is made. Doing it on every reuse would pile up
            // listeners on one button and log a tap several times.
            Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, raw);
        }
        // Runs for new and reused cells alike, since the listener above reports whatever tag is
        // set here.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    int created = 0;
};

TEST_F(UiTest, ACellReusedAsItIsKeepsItsButtonsListenerAndLosesItsActions) {
    ReusedRows rows;
    auto table = TableView::create(&rows, Size(100, 200));
    scene_->addChild(table);
    // The table loaded when it was added to the running scene, so the first button exists already.
    Node* firstButton = rows.buttons.at(0);
    // Ten seconds long and no step follows, so the action cannot run out by itself. If none is
    // left later, it was because the cell left the view.
    firstButton->runAction(ScaleTo::create(10, 12));  // pressed when its row scrolls away
    for (int y = -4800; y <= 0; y += 25) table->setContentOffset(Vec2(0, static_cast<float>(y)));
    EXPECT_EQ(firstButton->getNumberOfRunningActions(), 0u) << "a cell out of view keeps no action";
    // The way back brings rows 0 to 3 into view again in cells that have served other rows, so the
    // taps below test the reused listeners and tags.
    for (int y = 0; y >= -4800; y -= 25) table->setContentOffset(Vec2(0, static_cast<float>(y)));
    EXPECT_LE(rows.created, 6);
    auto* input = Director::getInstance()->getEventDispatcher();
    // Heights 175 and 25 are the middles of row 0 (150..200) and row 3 (0..50), well inside the
    // 40-point buttons.
    for (float y : {175.0f, 25.0f}) {  // rows 0 and 3, in cells that went round the queue
        input->touchBegan(0, {50, y});
        input->touchEnded(0, {50, y});
    }
    EXPECT_EQ(rows.tapped, (std::vector<long>{0, 3}));
}

// Data sources written the natural way: they keep no cell of their own. One makes a new cell
// for every row, one dequeues and then throws the dequeued cell away for a new one.
struct OwnerlessRows : TableViewDataSource {
    bool dequeueAndDrop = false;
    int made = 0;
    Size tableCellSizeForIndex(TableView* t, long) override { return {t->getViewSize().width, 50}; }
    long numberOfCellsInTableView(TableView*) override { return 40; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, long idx) override {
        // The returned handle is dropped on the spot, so from here on the cell lives only if the
        // table itself still holds it.
        if (dequeueAndDrop) t->dequeueCell();
        ++made;
        auto cell = TableViewCell::create();
        // The child carries the row number. Exactly one child with the right tag shows that the
        // cell was made for this row and is still intact.
        auto mark = Node::create();
        mark->setTag(static_cast<int>(idx));
        cell->addChild(mark);
        return cell;
    }
};

TEST_F(UiTest, CellsHandedOverByTheDataSourceLiveAsLongAsTheTableNeedsThem) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dequeues and drops" : "always new");
        OwnerlessRows rows;
        // Has to be set before the table enters the scene, because entering already asks for the
        // first cells.
        rows.dequeueAndDrop = drop;
        auto table = TableView::create(&rows, Size(100, 200));
        scene_->addChild(table);
        // 40 rows make 2000 points, so offsets run from -1800 to 0. Steps of 30 do not divide the
        // row height evenly, so rows are cut at many different places.
        for (int y = -1800; y <= 0; y += 30) table->setContentOffset(Vec2(0, static_cast<float>(y)));
        step();
        table->setContentOffset(Vec2(0, -1025));
        // The view covers 1025 to 1225 of the container. Row 15 spans 1200..1250 and row 19 spans
        // 1000..1050, so five rows show, the outer two by half.
        EXPECT_EQ(table->visibleIndices(), (std::vector<long>{15, 16, 17, 18, 19}));
        for (long i : table->visibleIndices()) {
            TableViewCell* cell = table->cellAtIndex(i);
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(cell->getChildrenCount(), 1u);
            EXPECT_EQ(cell->getChildren().front()->getTag(), i);
            EXPECT_EQ(cell->getPosition(), table->offsetFromIndex(i));
        }
        // Every cell made is shown or queued, a dequeued one the data source dropped included.
        EXPECT_EQ(table->queuedCellCount() + table->visibleIndices().size(), static_cast<size_t>(rows.made));
        table->reloadData();
        EXPECT_EQ(table->visibleIndices().size(), 5u);
        // The scene would otherwise keep the table into the next round, while the data source it
        // points at ends with this one.
        table->removeFromParent();
        step();
    }
}

TEST_F(UiTest, ATableLoadsItselfWhenItEntersUnlessItWasLoaded) {
    Rows rows;
    auto table = TableView::create(&rows, Size(100, 200));
    EXPECT_TRUE(rows.asked.empty()) << "the data source is not asked while its screen is built";
    scene_->addChild(table);
    // Adding the table to the running scene is enough to load it: no reloadData and no step come
    // first.
    EXPECT_TRUE(table->isLoaded());
    EXPECT_EQ(table->visibleIndices(), (std::vector<long>{0, 1, 2, 3}));
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());
    // Loaded before it entered: entering asks nothing more.
    Rows other;
    auto loaded = TableView::create(&other, Size(100, 200));
    loaded->reloadData();
    // Remembers how many cells the explicit load asked for. An unchanged count after addChild
    // shows that entering did not load a second time.
    size_t asked = other.asked.size();
    scene_->addChild(loaded);
    EXPECT_EQ(other.asked.size(), asked);
}

TEST_F(TableTest, DraggingScrollsWithInertiaAndTellsThatTheTouchScrolled) {
    // The list starts at its top, so a finger moving up has 4800 points of scrolling ahead and
    // neither the drag nor the coasting is cut short by an end.
    Vec2 start = table_->getContentOffset();
    input()->touchBegan(0, {50, 50});
    input()->touchMoved(0, {50, 53});  // below the threshold: no scroll
    EXPECT_FALSE(table_->isTouchMoved());
    EXPECT_EQ(table_->getContentOffset(), start);
    for (int i = 1; i <= 5; ++i) {
        input()->touchMoved(0, {50, 53.0f + 20 * i});
        // A step between the moves lets time pass, so the drag has a speed to coast with when the
        // finger lifts.
        step();
    }
    EXPECT_TRUE(table_->isTouchMoved());
    float dragged = table_->getContentOffset().y - start.y;
    EXPECT_NEAR(dragged, 100 - 7 + 3, 0.01f);  // the finger moved 103, the first 7 only started the drag
    input()->touchEnded(0, {50, 153});
    EXPECT_TRUE(table_->isTouchMoved()) << "still known to buttons that see the end after the table";
    step(2);
    float coasting = table_->getContentOffset().y - start.y;
    EXPECT_GT(coasting, dragged);
    // Ten seconds, long enough for the inertia to die down. The ten steps after it must then
    // change nothing.
    step(600);
    float rest = table_->getContentOffset().y;
    step(10);
    EXPECT_EQ(table_->getContentOffset().y, rest) << "inertia comes to a stop";
    // A new touch that does not move is not a scroll.
    input()->touchBegan(0, {50, 50});
    input()->touchEnded(0, {50, 50});
    // The flag outlives the touch that scrolled and is cleared by the next one, so a button may
    // read it at the end of a touch but not later than that.
    EXPECT_FALSE(table_->isTouchMoved());
}

TEST_F(TableTest, PartsOfRowsScrolledOutOfViewCannotBeTouched) {
    table_->setContentOffset(Vec2(0, -4775));  // row 0 (175..225) half above the top edge at 200
    TableViewCell* row0 = table_->cellAtIndex(0);
    ASSERT_NE(row0, nullptr);
    auto button = Sprite::createWithFrameName("red.png");
    // The button is 40 points high and centred in its row, so on screen it reaches from 180 to
    // 220, across the view's top edge at 200.
    button->setScale(10);
    button->setPosition(50, 25);
    row0->addChild(button);
    EXPECT_TRUE(isPointInsideAncestorClips(button.get(), {50, 190}));   // the visible half
    EXPECT_FALSE(isPointInsideAncestorClips(button.get(), {50, 210}));  // the hidden half
    EXPECT_TRUE(button->hitTest({50, 210})) << "the node itself would claim it";
    // A row button's listener as the lists write it: claims what falls on the sprite.
    auto listener = TouchListener::create();
    Sprite* raw = button.get();
    std::vector<float> began;
    listener->onTouchBegan = [raw, &began](Touch* t, Event*) {
        // Logged before the hit test so that the list holds every touch offered to the listener,
        // not just the ones it claimed. That is how the test sees that the touch at 210 never
        // arrived.
        began.push_back(t->getLocation().y);
        return raw->hitTest(t->getLocation());
    };
    input()->addListenerForNode(listener, raw);
    for (float y : {210.0f, 190.0f}) {
        input()->touchBegan(0, {50, y});
        input()->touchEnded(0, {50, y});
    }
    EXPECT_EQ(began, (std::vector<float>{190})) << "the hidden half is never offered";
}

TEST_F(TableTest, ARowButtonThatReloadsTheTableFromItsOwnTouchIsSafe) {
    // A delete button in row 0 removes the row and reloads, which takes its cell away.
    TableViewCell* row0 = table_->cellAtIndex(0);
    ASSERT_NE(row0, nullptr);
    auto button = Sprite::createWithFrameName("red.png");
    button->setScale(10);
    button->setPosition(50, 25);
    row0->addChild(button);
    auto listener = TouchListener::create();
    Sprite* raw = button.get();
    listener->onTouchBegan = [raw](Touch* t, Event*) { return raw->hitTest(t->getLocation()); };
    // The handler below changes the row count and reloads while the dispatcher is still delivering
    // the touch to a listener inside the cell being taken away.
    int deleted = 0;
    listener->onTouchEnded = [&](Touch*, Event*) {
        --rows_.rows;
        ++deleted;
        table_->reloadData();
    };
    input()->addListenerForNode(listener, raw);
    // Gives up the test's own handle. Only the cell keeps the button now, so the reload can really
    // free it in the middle of its own touch, which is the case under test.
    button.reset();
    input()->touchBegan(0, {50, 175});
    input()->touchEnded(0, {50, 175});
    EXPECT_EQ(deleted, 1);
    // Exactly one row went, and the table sees the new count after the reload from inside the
    // handler.
    EXPECT_EQ(table_->numberOfCells(), 99);
    step();
    // The reused cell came back without the old button: a second tap does nothing.
    input()->touchBegan(0, {50, 175});
    input()->touchEnded(0, {50, 175});
    EXPECT_EQ(deleted, 1);
}

TEST_F(TableTest, ATouchPassedOnByAToastLeavesTheListFreeToScroll) {
    // The toast over the list takes the touch and, at its end, goes and passes it on as a new
    // touch-began, which the list claims although that touch is over.
    auto toast = Layer::create();
    // The largest 32-bit int as z order puts the toast in front of everything else in the scene.
    scene_->addChild(toast, 2147483647);
    auto listener = TouchListener::create();
    listener->setSwallowing(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Layer* raw = toast.get();
    listener->onTouchEnded = [raw, this](Touch* touch, Event*) {
        // The toast leaves before the touch is sent again, or it would claim its own repeat and
        // the list would never hear of it.
        raw->removeFromParent();
        // The repeat is a touch-began with the old touch and comes while that touch is ending. No
        // end of its own follows, so a table that trusted it would wait for ever.
        EventTouch again(EventTouch::EventCode::BEGAN, {touch});
        input()->dispatchEvent(&again);
    };
    input()->addListenerForNode(listener, raw);
    // With the handle gone the scene holds the last reference, so removing the toast in its
    // handler can free it while the handler is still running.
    toast.reset();
    input()->touchBegan(0, {50, 150});
    input()->touchEnded(0, {50, 150});
    EXPECT_FALSE(table_->isDragging());
    Vec2 start = table_->getContentOffset();
    // Uses touch id 0 again on purpose: a table still tied to the finished touch would refuse this
    // one.
    input()->touchBegan(0, {50, 50});
    input()->touchMoved(0, {50, 100});
    input()->touchMoved(0, {50, 150});
    input()->touchEnded(0, {50, 150});
    EXPECT_NE(table_->getContentOffset(), start) << "the next drag scrolls the list";
}

TEST_F(TableTest, DraggingStopsAtTheEnds) {
    input()->touchBegan(0, {50, 150});
    // The list already rests at its minimum of -4800, so pulling it down by 130 points must not
    // move it at all.
    input()->touchMoved(0, {50, 100});
    input()->touchMoved(0, {50, 20});  // dragging down at the top: nothing above row 0
    EXPECT_EQ(table_->getContentOffset(), table_->minContainerOffset());
    input()->touchEnded(0, {50, 20});
    // Half a second for any inertia left by the drag, which must not carry the list past its end
    // either.
    step(30);
    EXPECT_EQ(table_->getContentOffset(), table_->minContainerOffset());
    // A touch outside the view is not the table's.
    input()->touchBegan(1, {50, 250});
    // The touch began at 250, above the view's 0..200. The move of 100 would be far beyond the
    // drag threshold had the table claimed it.
    input()->touchMoved(1, {50, 350});
    EXPECT_EQ(table_->getContentOffset(), table_->minContainerOffset());
    input()->touchEnded(1, {50, 350});
}

// Rows of 50 points whose whole row is touchable: a button (the history list) or a sprite with
// a swallowing listener that claims what falls on it (the level list). Both log what they
// hear as "<row>.<what>".
enum class RowKind { BUTTON, CLAIMING_LISTENER };

struct TouchableRows : TableViewDataSource {
    // Has to be set before the table loads, because each cell is built for the kind that is set
    // when it is asked for.
    RowKind kind = RowKind::BUTTON;
    std::vector<std::string> log;
    Size tableCellSizeForIndex(TableView* t, long) override { return {t->getViewSize().width, 50}; }
    long numberOfCellsInTableView(TableView*) override { return 100; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, long idx) override {
        // A new cell for every request and no dequeuing, so the row text captured by the handlers
        // below stays right for the life of the cell.
        auto cell = TableViewCell::create();
        std::string row = std::to_string(idx);
        if (kind == RowKind::BUTTON) {
            // The rectangle is the stretchable centre of the 12 × 6 picture. It leaves 2 points on
            // each side unstretched when the button grows to 100 × 50.
            auto button = ControlButton::create(Scale9Sprite::createWithFrameName("nine.png", Rect(2, 2, 8, 2)));
            button->setPreferredSize({100, 50});
            button->setPosition(50, 25);
            button->addHandler(
                nullptr,
                [this, row](Ref*, ControlEvent e) {
                    // Only three events are subscribed, so what is neither a press nor a release
                    // inside can only be the cancel.
                    log.push_back(row + (e == ControlEvent::TOUCH_DOWN        ? ".down"
                                         : e == ControlEvent::TOUCH_UP_INSIDE ? ".up"
                                                                              : ".cancel"));
                },
                ControlEvent::TOUCH_DOWN | ControlEvent::TOUCH_UP_INSIDE | ControlEvent::TOUCH_CANCEL);
            cell->addChild(button);
        } else {
            auto sprite = Sprite::createWithFrameName("red.png");
            // 4 × 25 = 100 across and 4 × 12.5 = 50 down.
            sprite->setScale(25, 12.5f);  // the whole row
            sprite->setPosition(50, 25);
            cell->addChild(sprite);
            auto listener = TouchListener::create();
            listener->setSwallowing(true);
            Sprite* raw = sprite.get();
            listener->onTouchBegan = [this, raw, row](Touch* touch, Event*) {
                // A touch on another row is turned down without a log entry, so the log names only
                // rows that claimed a touch.
                if (!raw->hitTest(touch->getLocation())) return false;
                log.push_back(row + ".down");
                return true;
            };
            listener->onTouchEnded = [this, t, row](Touch*, Event*) {
                // Asks the table whether the touch scrolled. The longer name would show up in the
                // log if a row were told of an ordinary end after a drag and not of a cancel.
                log.push_back(row + (t->isTouchMoved() ? ".ended-after-a-scroll" : ".up"));
            };
            listener->onTouchCancelled = [this, row](Touch*, Event*) { log.push_back(row + ".cancel"); };
            Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, raw);
        }
        return cell;
    }
};

// Runs the same test for both kinds of row, so a button and a hand-written swallowing listener
// must behave alike under a drag.
class TouchableRowsTest : public UiTest, public ::testing::WithParamInterface<RowKind> {};

TEST_P(TouchableRowsTest, ADragOverARowScrollsAndCancelsTheRowWhileATapPressesIt) {
    using Log = std::vector<std::string>;
    TouchableRows rows;
    rows.kind = GetParam();
    auto table = TableView::create(&rows, Size(100, 200));  // rows 0..3 from the top: 150..200 is row 0
    scene_->addChild(table);
    step();
    auto* input = Director::getInstance()->getEventDispatcher();
    const Vec2 top = table->getContentOffset();

    // A tap, and a tap that wobbles less than the scroll threshold, press the row.
    input->touchBegan(0, {50, 125});
    input->touchEnded(0, {50, 125});
    input->touchBegan(0, {50, 75});
    input->touchMoved(0, {50, 80});
    input->touchEnded(0, {50, 80});
    EXPECT_EQ(rows.log, (Log{"1.down", "1.up", "2.down", "2.up"}));
    EXPECT_EQ(table->getContentOffset(), top);

    // A drag that begins on row 2 scrolls the list; the row hears a cancel when the drag passes
    // the threshold, and nothing more of that touch.
    rows.log.clear();
    input->touchBegan(0, {50, 75});
    input->touchMoved(0, {50, 80});
    EXPECT_EQ(rows.log, (Log{"2.down"})) << "below the threshold the row stays pressed";
    input->touchMoved(0, {50, 100});
    EXPECT_EQ(rows.log, (Log{"2.down", "2.cancel"}));
    EXPECT_TRUE(table->isTouchMoved());
    // The finger has gone from 75 to 100. The first 7 of those 25 points were used up in starting
    // the drag, so the list moved 18.
    EXPECT_NEAR(table->getContentOffset().y - top.y, 25 - 7, 0.01f);
    input->touchMoved(0, {50, 140});
    input->touchEnded(0, {50, 140});
    EXPECT_EQ(rows.log, (Log{"2.down", "2.cancel"}));
    // At 140 the finger is 65 from where it began, so the list has moved 58. The 7 points are lost
    // once for the whole drag and not at each move.
    EXPECT_NEAR(table->getContentOffset().y - top.y, 65 - 7, 0.01f);
    EXPECT_TRUE(table->isTouchMoved()) << "still known after the touch";
    step(600);  // the inertia dies down

    // Something in front of the list, not inside it, still keeps its touches from the list.
    auto cover = Sprite::createWithFrameName("blue.png");
    // 4 × 25 by 4 × 50 gives 100 × 200, which centred at (50, 100) hides the whole list.
    cover->setScale(25, 50);
    cover->setPosition(50, 100);
    scene_->addChild(cover, 1);
    auto coverListener = TouchListener::create();
    coverListener->setSwallowing(true);
    // Claims every touch without a hit test. Swallowing it then keeps it from the rows and the
    // list behind, unlike a row's own swallowing listener, which must not stop the list from
    // scrolling.
    coverListener->onTouchBegan = [](Touch*, Event*) { return true; };
    input->addListenerForNode(coverListener, cover.get());
    Vec2 rest = table->getContentOffset();
    rows.log.clear();
    input->touchBegan(0, {50, 75});
    input->touchMoved(0, {50, 150});
    input->touchEnded(0, {50, 150});
    // The finger moved 75 points, so a list that had heard of this touch would have scrolled.
    EXPECT_EQ(table->getContentOffset(), rest);
    EXPECT_TRUE(rows.log.empty());
}

// The last argument names the two runs in the test output. Googletest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Rows, TouchableRowsTest, ::testing::Values(RowKind::BUTTON, RowKind::CLAIMING_LISTENER),
                         [](const auto& info) { return std::string(info.param == RowKind::BUTTON ? "buttons" : "listeners"); });

// Puts one 40 × 20 button into the scene and records the events it sends, in order, so that tests
// can compare whole sequences.
class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        button_ = ControlButton::create(Label::createWithSystemFont("OK", "PingFangSC-Regular", 20),
                                        Scale9Sprite::createWithFrameName("nine.png", Rect(2, 2, 8, 2)));
        button_->setPreferredSize({40, 20});
        button_->setPosition(50, 50);  // covers 30..70 × 40..60
        scene_->addChild(button_);
        button_->addHandler(
            this_, [this](Ref*, ControlEvent e) { events_.push_back(e); },
            ControlEvent::TOUCH_DOWN | ControlEvent::DRAG_EXIT | ControlEvent::DRAG_ENTER |
                ControlEvent::TOUCH_UP_INSIDE | ControlEvent::TOUCH_UP_OUTSIDE | ControlEvent::TOUCH_CANCEL);
        step();
    }
    EventDispatcher* input() { return Director::getInstance()->getEventDispatcher(); }
    // Stays null and is passed as the owner of the handlers, which therefore all share the same
    // null owner.
    Ref* this_ = nullptr;
    RefPtr<ControlButton> button_;
    std::vector<ControlEvent> events_;
};

TEST_F(ButtonTest, TapsInsideOutsideAndDraggedOut) {
    using E = ControlEvent;
    // The button covers x 30..70 and y 40..60. The point (30, 40) is its lower left corner and
    // counts as inside, while x 90 is outside and x 55 back in.
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // began, moves..., ended
        std::vector<E> events;
    } cases[] = {
        {"tap inside", {{50, 50}, {50, 50}}, {E::TOUCH_DOWN, E::TOUCH_UP_INSIDE}},
        {"tap on the edge", {{30, 40}, {30, 40}}, {E::TOUCH_DOWN, E::TOUCH_UP_INSIDE}},
        {"tap outside", {{10, 10}, {10, 10}}, {}},
        {"dragged out", {{50, 50}, {90, 50}, {90, 50}}, {E::TOUCH_DOWN, E::DRAG_EXIT, E::TOUCH_UP_OUTSIDE}},
        {"out and back", {{50, 50}, {90, 50}, {55, 52}, {55, 52}},
         {E::TOUCH_DOWN, E::DRAG_EXIT, E::DRAG_ENTER, E::TOUCH_UP_INSIDE}},
        {"released outside without a move", {{50, 50}, {90, 90}}, {E::TOUCH_DOWN, E::TOUCH_UP_OUTSIDE}},
    };
    for (const auto& c : cases) {
        events_.clear();
        input()->touchBegan(0, c.path.front());
        // Sends the points between the first and the last as moves. A path of two points sends
        // none, which is how a release outside comes without a DRAG_EXIT before it.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) input()->touchMoved(0, c.path[i]);
        input()->touchEnded(0, c.path.back());
        EXPECT_EQ(events_, c.events) << c.what;
        EXPECT_FALSE(button_->isHighlighted()) << c.what;
        // However the touch ended, the pressed look has to be undone, or the next case would start
        // with an enlarged button.
        EXPECT_FLOAT_EQ(button_->getScale(), 1.0f) << c.what;
    }
}

TEST_F(ButtonTest, PressedZoomsAndDisabledIgnoresTouches) {
    input()->touchBegan(0, {50, 50});
    EXPECT_TRUE(button_->isHighlighted());
    // A press enlarges the button by a tenth. A cancel has to undo that just as a release does.
    EXPECT_FLOAT_EQ(button_->getScale(), 1.1f);
    input()->touchCancelled(0);
    EXPECT_EQ(events_.back(), ControlEvent::TOUCH_CANCEL);
    EXPECT_FLOAT_EQ(button_->getScale(), 1.0f);

    events_.clear();
    // From here the button must not even report TOUCH_DOWN, so the list of events stays empty
    // after a full tap.
    button_->setEnabled(false);
    EXPECT_EQ(button_->getState(), ControlState::DISABLED);
    input()->touchBegan(0, {50, 50});
    input()->touchEnded(0, {50, 50});
    EXPECT_TRUE(events_.empty());
    button_->setEnabled(true);
    // Disabled while held: released inside, it does not act.
    input()->touchBegan(0, {50, 50});
    // Disabling in the middle of a touch sends TOUCH_CANCEL at once or at the release, but in
    // either case no TOUCH_UP_INSIDE follows, although the finger lifts inside.
    button_->setEnabled(false);
    input()->touchEnded(0, {50, 50});
    EXPECT_EQ(events_, (std::vector<ControlEvent>{ControlEvent::TOUCH_DOWN, ControlEvent::TOUCH_CANCEL}));
    EXPECT_FLOAT_EQ(button_->getScale(), 1.0f);
    events_.clear();
    button_->setEnabled(true);
    // The button is enabled again first, so only its being hidden can explain why the tap gives no
    // events.
    button_->setVisible(false);
    input()->touchBegan(0, {50, 50});
    input()->touchEnded(0, {50, 50});
    EXPECT_TRUE(events_.empty());
}

TEST_F(ButtonTest, SizeTitleAndHandlersThatRemoveTheButton) {
    EXPECT_EQ(button_->getContentSize(), Size(40, 20));
    EXPECT_EQ(button_->getBackgroundSprite()->getPreferredSize(), Size(40, 20));
    // The title is centred in the button: half of 40 × 20.
    EXPECT_EQ(button_->getTitleLabel()->getPosition(), Vec2(20, 10));
    // An empty size means no preference, and the button then measures itself by its title: 24
    // wider and 4 higher, but never lower than 6.
    button_->setPreferredSize({});  // back to the title's size plus margins
    Size title = button_->getTitleLabel()->getContentSize();
    EXPECT_EQ(button_->getContentSize(), Size(title.width + 24, std::max(title.height + 4, 6.0f)));
    button_->setPreferredSize({40, 20});
    button_->setTitleForState("Off", ControlState::DISABLED);
    button_->setEnabled(false);
    // The title follows the state. "OK" was not overwritten by the title for the disabled state
    // and returns when the button is enabled.
    EXPECT_EQ(button_->getTitleLabel()->getString(), "Off");
    button_->setEnabled(true);
    EXPECT_EQ(button_->getTitleLabel()->getString(), "OK");

    // A handler keeps its own state from one event to the next.
    int seen = 0;
    // The count lives inside the callable. It reaches 3 only if the button calls the one it
    // stored, since calling a fresh copy each time would give 1 after every tap.
    button_->addHandler(this_, [&seen, count = 0](Ref*, ControlEvent) mutable { seen = ++count; },
                                                 ControlEvent::TOUCH_UP_INSIDE);
    for (int i = 0; i < 3; ++i) {
        input()->touchBegan(0, {50, 50});
        input()->touchEnded(0, {50, 50});
    }
    EXPECT_EQ(seen, 3);

    // A handler that removes its button (a popup closing itself) is safe.
    int closed = 0;
    // Only an identity that differs from the null owner used above. It is the address of an int,
    // so it must never be used as a real Ref.
    Ref* owner = reinterpret_cast<Ref*>(&closed);
    button_->addHandler(owner, [&](Ref* sender, ControlEvent) {
        static_cast<Node*>(sender)->removeFromParent();
        ++closed;
    }, ControlEvent::TOUCH_UP_INSIDE);
    Node* raw = button_.get();
    // Leaves the scene as the button's last owner, so removing it in the handler can free it while
    // it is still sending its events.
    button_.reset();
    input()->touchBegan(0, {50, 50});
    input()->touchEnded(0, {50, 50});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    (void)raw;
}

// ---- the timeline player ----

ValueMap timelineFixture(int duration, bool loop) {
    // A position key is frame, x, y and, if wanted, an easing name. "out" on the last key shapes
    // the way from frame 10 to frame 20.
    ValueVector posKeys{list({num(0), num(0), num(0)}), list({num(10), num(100), num(50)}),
                        list({num(20), num(100), num(100), Value("out")})};
    ValueVector frameKeys{list({num(0), Value("red.png")}), list({num(5), Value("blue.png")})};
    // The first key is at frame 15, so until then the block keeps the visibility it was created
    // with.
    ValueVector visKeys{list({num(15), Value(false)})};
    ValueMap tracks{{"position", Value(posKeys)}, {"frame", Value(frameKeys)}, {"visible", Value(visKeys)}};
    // The block names its parent, so it ends up inside the holder and a lookup by name has to go
    // through the holder first.
    ValueMap block{{"name", Value("block")}, {"type", Value("sprite")}, {"frame", Value("red.png")},
                   {"parent", Value("holder")}, {"tracks", Value(tracks)}};
    ValueMap holder{{"name", Value("holder")}, {"type", Value("node")}, {"position", list({Value(5.0), Value(6.0)})}};
    ValueMap caption{{"name", Value("caption")}, {"type", Value("label")}, {"text", Value("胜")},
                     {"fontSize", Value(20.0)}, {"color", list({num(255), num(0), num(0), num(255)})},
                     {"outline", list({num(0), num(0), num(0), num(255), num(2)})}};
    // The holder stands before the block because a node may name only a parent listed earlier. The
    // duration may be shorter than the last key, as the looping test makes use of with 4 frames.
    return ValueMap{{"format", num(1)}, {"duration", num(duration)}, {"loop", Value(loop)},
                    {"size", list({Value(200.0), Value(100.0)})},
                    {"nodes", Value(ValueVector{Value(holder), Value(block), Value(caption)})}};
}

class TimelineTest : public UiTest {
protected:
    // Writes into "data", which is on the search path, so the loader finds the timeline by its
    // bare name.
    void write(const std::string& name, const ValueMap& m) {
        ASSERT_TRUE(FileUtils::getInstance()->writeValueMap(m, (root_ / "data" / name).string()));
    }
};

TEST_F(TimelineTest, LastFrameCallbackRunsInTheStepThatShowsTheLastFrame) {
    write("fx.csb", timelineFixture(20, false));
    auto node = TimelineLoader::createNode("fx.csb");
    auto timeline = TimelineLoader::createTimeline("fx.csb");
    EXPECT_EQ(node->getContentSize(), Size(200, 100));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Node* block = node->getChildByName("holder")->getChildByName("block");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(node->getChildByName("caption"), nullptr);
    scene_->addChild(node);
    node->runAction(timeline);
    std::vector<int> calledAt;
    int steps = 0;
    // Captures steps by reference, the loop counter below, so each entry is the number of the step
    // in which the callback ran.
    timeline->setLastFrameCallback([&] { calledAt.push_back(steps); });
    timeline->playFromFrame(0, false);
    auto* sprite = static_cast<Sprite*>(block);
    auto* blue = FrameCache::getInstance()->getSpriteFrameByName("blue.png");
    // Goes on well past the end at frame 20 to show that the frame stays there and the callback
    // does not run again.
    for (steps = 1; steps <= 40; ++steps) {
        step();
        int f = timeline->getCurrentFrame();
        // Frame k shows in the (k+1)-th step after the play.
        EXPECT_EQ(f, std::min(steps - 1, 20)) << steps;
        if (steps == 6) {
            EXPECT_EQ(block->getPosition(), Vec2(50, 25));  // frame 5, half way to frame 10
            EXPECT_EQ(sprite->getSpriteFrame(), blue);
            EXPECT_TRUE(block->isVisible());
        }
        if (steps == 16) {
            // Frame 15, eased out between frames 10 and 20: 1 - (1 - 0.5)^2 = 0.75 of the way.
            EXPECT_NEAR(block->getPositionY(), 50 + 0.75f * 50, 1e-3f);
            EXPECT_FALSE(block->isVisible());
        }
    }
    // Frame 0 shows in step 1, so frame 20 shows in step 21. A callback one step late would give
    // 22.
    EXPECT_EQ(calledAt, std::vector<int>{21});
    EXPECT_EQ(block->getPosition(), Vec2(100, 100));
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, LoopingStartsAgainAtFrameZeroAndCallsBackEachRound) {
    // Frames 0 to 4 are five steps a round, since the last frame is shown too. The keys at 5 and
    // later are never reached.
    write("loop.csb", timelineFixture(4, true));
    auto node = TimelineLoader::createNode("loop.csb");
    auto timeline = TimelineLoader::createTimeline("loop.csb");
    scene_->addChild(node);
    node->runAction(timeline);
    int calls = 0;
    timeline->setLastFrameCallback([&] { ++calls; });
    timeline->playFromFrame(0, true);
    std::vector<int> frames;
    for (int i = 0; i < 12; ++i) {
        step();
        frames.push_back(timeline->getCurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
    // Twelve steps are two full rounds of five and two steps of a third, so the last frame was
    // shown twice.
    EXPECT_EQ(calls, 2);
}

TEST_F(TimelineTest, ACallbackThatRemovesTheNodeIsSafe) {
    write("gone.csb", timelineFixture(3, false));
    auto node = TimelineLoader::createNode("gone.csb");
    auto timeline = TimelineLoader::createTimeline("gone.csb");
    scene_->addChild(node);
    node->runAction(timeline);
    Node* raw = node.get();
    // Captures a plain pointer. A counted one would form a ring, node to timeline to callback and
    // back to node, and keep all three alive.
    timeline->setLastFrameCallback([raw] { raw->removeFromParent(); });
    timeline->playFromFrame(0, false);
    node.reset();
    // With both handles gone the scene alone keeps the node and the node's running action the
    // timeline, so the removal can free both from inside the timeline's own callback.
    timeline.reset();
    // Frame 3 shows in step 4, and the steps after it would touch a player that had not really
    // gone.
    step(10);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(TimelineTest, DamagedFilesGiveAnEmptyNodeWhoseTimelineEndsAtOnce) {
    auto broken = timelineFixture(10, false);
    ValueMap noFrame = broken;
    // Each damaged version is a copy of the good timeline with one thing wrong, so a refusal can
    // only come from that: no duration, a text where a key needs a number, a parent that no
    // earlier node has, or one name used twice.
    noFrame.erase("duration");
    ValueMap badKey = broken;
    badKey["nodes"] = Value(ValueVector{Value(ValueMap{
        {"name", Value("a")}, {"tracks", Value(ValueMap{{"opacity", Value(ValueVector{list({Value("x")})})}})}})});
    ValueMap orphan = broken;
    orphan["nodes"] = Value(ValueVector{Value(ValueMap{{"name", Value("a")}, {"parent", Value("later")}})});
    ValueMap twice = broken;
    twice["nodes"] = Value(ValueVector{Value(ValueMap{{"name", Value("a")}}), Value(ValueMap{{"name", Value("a")}})});
    struct Case {
        const char* file;
        ValueMap content;
    } cases[] = {{"noduration.csb", noFrame}, {"badkey.csb", badKey}, {"orphan.csb", orphan}, {"twice.csb", twice}};
    for (const auto& c : cases) {
        TimelineInfo info;
        std::string error;
        // Parsing is checked on the content in memory first, where the error text can be seen. The
        // loop after this one goes through files, as a game would.
        EXPECT_FALSE(parseTimeline(c.content, info, error)) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
        write(c.file, c.content);
    }
    FileUtils::getInstance()->writeStringToFile("not a plist", (root_ / "data" / "text.csb").string());
    // The last two were not made by the loop above: one is no plist at all, and "absent.csb" is
    // never written.
    for (const char* file : {"noduration.csb", "badkey.csb", "orphan.csb", "twice.csb", "text.csb", "absent.csb"}) {
        auto node = TimelineLoader::createNode(file);
        auto timeline = TimelineLoader::createTimeline(file);
        // Even for a missing file the caller gets a node it can add and run without a check.
        ASSERT_TRUE(node) << file;
        EXPECT_EQ(node->getChildrenCount(), 0u) << file;
        scene_->addChild(node);
        node->runAction(timeline);
        int calls = 0;
        timeline->setLastFrameCallback([&] { ++calls; });
        timeline->playFromFrame(0, false);
        step();
        // One step is enough: the empty timeline ends in its first step and still calls back, so
        // code waiting for an effect to finish is not left hanging.
        EXPECT_EQ(calls, 1) << file;
        node->removeFromParent();
    }
}

TEST_F(TimelineTest, TheShippedEffectsParse) {
    // The game's own timelines, when the resource folder has them.
    fs::path data = fs::path(VARNESH_SOURCE_RESOURCES) / "data";
    int seen = 0;
    // Reads the source resources directly, not the test's own folder, and looks only at the top
    // level of "data".
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().extension() != ".csb") continue;
        TimelineInfo info;
        std::string error;
        EXPECT_TRUE(parseTimeline(FileUtils::getInstance()->readValueMap(entry.path().string()), info, error))
            << entry.path() << ": " << error;
        EXPECT_GT(info.duration, 0) << entry.path();
        ++seen;
    }
    // Without this the test would also pass when the loop found no timeline to check.
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace uitest

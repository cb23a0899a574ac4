/*
 * Exercises a photo grid that reports each wanted change as a new list and leaves its own list
 * alone until the owner passes one in. Mouse events, or direct calls to add, move and remove, go
 * in; the lists handed to the callback are collected in reports and compared with the list given
 * at the start. A fake picker replaces the system dialog and a manual clock times the long press,
 * so those steps need no real waiting. Picture loading and tile scaling do need the event loop,
 * and those tests poll for them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/services/platform_image_picker.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_image_grid_field.h"
#include "platform/async/manual_clock.h"
#include "platform/images/image_picker.h"
#include "recording_image_cache.h"

using namespace vornex;
using namespace std::chrono_literals;
using Images = ZuvaImageGridField::Images;

namespace {

// Gives `result` at once, or fails; `whileOpen` runs as if while its dialog
// were open.
class FakePicker final : public platform::ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(platform::ImageSource,
                                                  platform::ImagePickerLimits) override {
        co_return std::nullopt;
    }
    // There is no co_await in here and a QCoro task starts running when called, so the call is
    // finished before control returns. The order matters: the call is counted first, then
    // whileOpen may change or delete the grid, and only then does the picker fail or answer.
    QCoro::Task<QStringList> pickMultiImage(platform::ImagePickerLimits limits) override {
        ++calls;
        asked = limits;
        if (whileOpen) whileOpen();
        if (fail) throw platform::ImagePickerError("no gallery");
        co_return result;
    }
    QCoro::Task<std::optional<QString>> pickVideo() override { co_return std::nullopt; }

    QStringList result;
    bool fail = false;
    std::function<void()> whileOpen;
    int calls = 0;
    platform::ImagePickerLimits asked;
};

// Comparing this count before and after an action shows whether a dialog or message window was
// opened.
qsizetype shownWindows() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
}

// The index is part of each address, so no two photos are equal and a wrong order shows up in a
// comparison.
Images remotePhotos(int count) {
    Images images;
    for (int i = 0; i < count; ++i)
        images << ZuvaImageRef::remote(QUrl(QStringLiteral("http://127.0.0.1/p%1.jpg").arg(i)));
    return images;
}

// A grid in a dark window; reports are recorded, not passed back, so the
// grid keeps showing the list it was given unless a test passes one in.
class ImageGridTest : public ::testing::Test {
public:
    ImageGridTest() : window(AppTheme::darkTheme()), platformPicker(picker) {}

    // Call it once per test, as it installs the window's layout. The layout makes the grid a child
    // of the window, which then deletes it. The list is kept in given, the baseline that later
    // reports are compared with.
    ZuvaImageGridField* show(const Images& images) {
        given = images;
        grid = new ZuvaImageGridField(given, [this](const Images& next) { reports << next; },
                                      {.picker = &platformPicker, .clock = &clock});
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(grid);
        column->addStretch();
        window.resize(400, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return grid;
    }

    // In the grid's own coordinates, as mouse() expects. The add tile counts as a cell too, with
    // the index right after the last photo.
    QPoint centre(int cell) const { return grid->cellRect(cell).center().toPoint(); }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // The buttons argument is the state after the event, so a release passes NoButton while a
        // move during a drag still passes LeftButton. sendEvent delivers straight to the grid and
        // returns once it is handled.
        QMouseEvent event(type, at, grid->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid, &event);
    }
    void click(QPoint at) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Holds a press on `from` for `held`, moves to the centre of `to` and lets go.
    void drag(int from, int to, std::chrono::milliseconds held = 500ms) {
        // Pressing 5 pixels off the centre makes the later move a real one even when from and to
        // are the same cell, as in drag(2, 2). The time between press and move passes only on the
        // manual clock: 500 ms picks the tile up, 400 ms does not.
        mouse(QEvent::MouseButtonPress, centre(from) + QPoint(5, 5), Qt::LeftButton);
        clock.advance(held);
        mouse(QEvent::MouseMove, centre(to), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, centre(to), Qt::NoButton);
    }

    ThemeScope window;
    // Must stay ahead of platformPicker, which is built on it; members are initialised in the
    // order they are declared.
    FakePicker picker;
    PlatformImagePicker platformPicker;
    ManualClock clock;
    Images given;
    QList<Images> reports;
    // Not an owner. After show() the window deletes the grid; a test that makes one without a
    // parent has to delete it itself.
    ZuvaImageGridField* grid = nullptr;
};

}  // namespace

TEST_F(ImageGridTest, ShowsTheAddTileOnlyBelowTenPhotos) {
    struct Case {
        int photos;
        int cells;
        bool addTile;
        int rows;
    };
    // Ten cells in four rows means three to a row: 3 + 3 + 3 + 1. Nine photos plus the add tile
    // and ten photos without it therefore need the same height.
    for (const Case c : {Case{0, 1, true, 1}, Case{9, 10, true, 4}, Case{10, 10, false, 4}}) {
        SCOPED_TRACE(c.photos);
        ZuvaImageGridField field(remotePhotos(c.photos), {});
        // No layout sizes this field, so it is given its preferred size before any cell is
        // measured.
        field.resize(field.sizeHint());
        EXPECT_EQ(field.cellCount(), c.cells);
        EXPECT_EQ(field.hasAddTile(), c.addTile);
        // As tall as its rows.
        EXPECT_NEAR(
            field.cellRect(c.cells - 1).bottom(),
            field.cellRect(0).top() + c.rows * field.cellRect(0).height() + (c.rows - 1) * 12,
            0.01);
        // With no photos there is only cell 0, so cellRect has to work out a place for index 1
        // even though no such cell exists.
        EXPECT_NEAR(field.cellRect(1).left() - field.cellRect(0).right(), 12, 0.01);
    }
}

TEST_F(ImageGridTest, AddingAppendsThePickedPhotosThatFit) {
    show(remotePhotos(7));
    picker.result = {"/a.jpg", "/b.jpg", "/c.jpg", "/d.jpg", "/e.jpg"};
    // Seven photos take cells 0 to 6, so cell 7 is the add tile. Ten is the limit, which leaves
    // room for three of the five picked: a, b and c go in, d and e are dropped.
    click(centre(7));
    ASSERT_EQ(picker.calls, 1);
    EXPECT_EQ(picker.asked.imageQuality, 85);
    EXPECT_EQ(picker.asked.maxWidth, 1920);
    EXPECT_EQ(picker.asked.maxHeight, 1920);
    // No waiting is needed, because the fake picker answers within the click.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0],
              (given + Images{ZuvaImageRef::local("/a.jpg"), ZuvaImageRef::local("/b.jpg"),
                              ZuvaImageRef::local("/c.jpg")}));
    EXPECT_EQ(grid->images(), given);
}

TEST_F(ImageGridTest, AddingWorksFromTheListShownWhenThePickerReturns) {
    show(remotePhotos(7));
    picker.result = {"/a.jpg", "/b.jpg"};
    const Images meanwhile = remotePhotos(9);
    // The list grows from seven to nine while the dialog is open. Room counted at the click would
    // be three and both picks would fit; counted on return it is one, so only a.jpg is added, and
    // to the newer list.
    picker.whileOpen = [&] { grid->setImages(meanwhile); };
    click(centre(7));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], (meanwhile + Images{ZuvaImageRef::local("/a.jpg")}));
}

TEST_F(ImageGridTest, CancelFailureOrAGoneFieldChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(ImageGridTest&)> arrange;
    };
    const Case cases[] = {
        {"cancel", [](ImageGridTest&) {}},
        {"failure",
         [](ImageGridTest& t) {
             // A result is set as well, so an empty report proves that the failure was noticed and
             // not merely that there was nothing to add.
             t.picker.fail = true;
             t.picker.result = {"/a.jpg"};
         }},
        {"field gone",
         [](ImageGridTest& t) {
             t.picker.result = {"/a.jpg"};
             // Deletes the grid in the middle of its own add() call. The exchange clears the
             // fixture's pointer first, so the checks after the call can tell that the grid is
             // gone and the final delete gets null, which does nothing.
             t.picker.whileOpen = [&t] { delete std::exchange(t.grid, nullptr); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the counter, the failure flag and the hook left by the previous case. The object
        // stays the same one, so platformPicker still reaches it.
        picker = {};
        reports.clear();
        // Runs before the grid exists. The hook reads t.grid only when the picker opens, so it
        // deletes the grid made just below.
        c.arrange(*this);
        grid =
            new ZuvaImageGridField(remotePhotos(2), [this](const Images& next) { reports << next; },
                                   {.picker = &platformPicker, .clock = &clock});
        const auto windowsBefore = shownWindows();
        // Calls add() directly, as this grid is never laid out or shown. The task is held until
        // the end of the round.
        auto adding = grid->add();
        // Gives anything posted by the call a chance to run, so a late report or message would be
        // seen by the checks below.
        QApplication::processEvents();
        EXPECT_EQ(picker.calls, 1);
        EXPECT_TRUE(reports.isEmpty());
        // No message.
        EXPECT_EQ(shownWindows(), windowsBefore);
        if (grid) {
            EXPECT_FALSE(grid->isPicking());
        }
        delete std::exchange(grid, nullptr);
    }
}

TEST_F(ImageGridTest, RemovingTheCoverMakesTheSecondPhotoTheCover) {
    show(remotePhotos(3));
    // The circle's edge, not only its glyph, takes the click.
    const QRectF button = grid->removeButtonRect(0);
    // Aims two pixels inside the right edge of the button, level with its centre.
    click((button.center() + QPointF(button.width() / 2 - 2, 0)).toPoint());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], given.mid(1));
    EXPECT_EQ(grid->images(), given);

    // Plays the owner's part: the removal becomes visible only when the reported list is passed
    // back in.
    grid->setImages(reports[0]);
    QApplication::processEvents();
    const QImage shot = grid->grab().toImage();
    const auto borderAt = [&](int cell) {
        const QRectF r = grid->cellRect(cell);
        // Samples the left border halfway down the cell, away from the corners. The image is in
        // device pixels and cellRect is not, hence the factor.
        return shot.pixelColor(QPointF(r.left(), r.center().y()).toPoint() *
                               shot.devicePixelRatio());
    };
    const ZuvaTokens& tokens = AppTheme::darkTheme().tokens;
    // The cover is marked by its border colour. After the removal the mark has to sit on cell 0
    // and nowhere on its neighbour.
    EXPECT_EQ(borderAt(0), tokens.voltage.color());
    EXPECT_NE(borderAt(1), tokens.voltage.color());
}

TEST_F(ImageGridTest, DroppingATileMovesItThere) {
    show(remotePhotos(5));
    mouse(QEvent::MouseButtonPress, centre(3), Qt::LeftButton);
    // Picks the tile up. The move has to come after this, or it would not count as a drag.
    clock.advance(500ms);
    mouse(QEvent::MouseMove, centre(0), Qt::LeftButton);
    EXPECT_EQ(grid->draggingIndex(), 3);
    EXPECT_EQ(grid->dropCandidate(), 0);
    // The manual clock stands still during this wait, so the growth to 1.04 depends on the event
    // loop running. Only the cell under the dragged tile grows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->cellScale(0) == 1.04; }));
    EXPECT_EQ(grid->cellScale(1), 1.0);
    mouse(QEvent::MouseButtonRelease, centre(0), Qt::NoButton);
    EXPECT_FALSE(grid->draggingIndex());
    ASSERT_EQ(reports.size(), 1);
    // Photo 3 goes to the front and those before it shift back by one; photo 4, behind the old
    // place, stays where it was.
    EXPECT_EQ(reports[0], (Images{given[3], given[0], given[1], given[2], given[4]}));
    EXPECT_EQ(grid->images(), given);
}

TEST_F(ImageGridTest, ShortPressesAndDropsOnTheirOwnCellReportNothing) {
    show(remotePhotos(5));
    // The same path as a successful drag but held 100 ms less, so only the length of the press can
    // make the difference.
    drag(3, 0, 400ms);
    EXPECT_FALSE(grid->draggingIndex());
    drag(2, 2);
    // Dropped on the add tile: no photo cell.
    drag(1, 5);
    EXPECT_TRUE(reports.isEmpty());
}

// The photo leaves its place and goes in at the target, clamped to the ends
// of the shortened list; a photo not in the list does not move.
TEST_F(ImageGridTest, AMoveTakesThePhotoOutAndPutsItInAtTheClampedTarget) {
    show(remotePhotos(4));
    const auto in = [&](std::initializer_list<int> order) {
        Images images;
        for (int i : order) images << given[i];
        return images;
    };
    // From 0 to 2: taking photo 0 out leaves 1, 2, 3, and putting it in at index 2 gives 1, 2, 0,
    // 3. From 1 to 10: 0, 2, 3 remain, the target is cut to 3, and the photo ends up last. An
    // empty optional means that no report may come at all, which includes a move onto the same
    // place.
    const struct {
        int from, to;
        std::optional<Images> reported;
    } cases[] = {
        {3, 0, in({3, 0, 1, 2})},  {0, 2, in({1, 2, 0, 3})}, {1, 10, in({0, 2, 3, 1})},
        {2, -3, in({2, 0, 1, 3})}, {2, 2, std::nullopt},     {4, 0, std::nullopt},
        {-1, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        reports.clear();
        grid->move(c.from, c.to);
        if (c.reported) {
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0], *c.reported);
        } else {
            EXPECT_TRUE(reports.isEmpty());
        }
        EXPECT_EQ(grid->images(), given) << "the list passed in stays as it was";
    }
}

TEST_F(ImageGridTest, IndexesOutsideTheListShownAreIgnored) {
    show(remotePhotos(5));
    grid->remove(5);
    grid->remove(-1);
    grid->move(7, 0);
    // The form rebuilds the grid with fewer photos under a drag.
    mouse(QEvent::MouseButtonPress, centre(4), Qt::LeftButton);
    clock.advance(500ms);
    mouse(QEvent::MouseMove, centre(0), Qt::LeftButton);
    ASSERT_EQ(grid->draggingIndex(), 4);
    // The dragged index 4 no longer exists in a list of two. Letting go must neither look it up
    // nor report a move.
    grid->setImages(given.first(2));
    mouse(QEvent::MouseButtonRelease, centre(0), Qt::NoButton);
    EXPECT_TRUE(reports.isEmpty());
}

TEST(ImageGridPictures, LocalPhotosAreCutToCoverTheTile) {
    // Thirds of red, green and blue: covering a square keeps the green.
    QTemporaryDir folder;
    const QString path = folder.filePath("wide.png");
    QImage wide(300, 100, QImage::Format_RGB32);
    QPainter painter(&wide);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(100, 0, 100, 100, Qt::green);
    painter.fillRect(200, 0, 100, 100, Qt::blue);
    // Painting has to end before the image is saved.
    painter.end();
    ASSERT_TRUE(wide.save(path));

    // Covering 60 by 60 scales the 300 by 100 picture by 0.6 to 180 by 60. The middle 60 columns,
    // 60 to 119, come from source columns 100 to 199, which is exactly the green third. Squeezing
    // the picture or cutting it from the left would bring in red.
    const QImage square = ZuvaImageGridField::decodeCovering(path, 60);
    ASSERT_EQ(square.size(), QSize(60, 60));
    for (const QPoint at : {QPoint(1, 1), QPoint(30, 30), QPoint(58, 58)})
        EXPECT_EQ(square.pixelColor(at), QColor(Qt::green));
    // A file that cannot be read gives a null image, not an exception.
    EXPECT_TRUE(ZuvaImageGridField::decodeCovering(folder.filePath("none.png"), 60).isNull());

    ZuvaImageGridField field({ZuvaImageRef::local(path)}, {});
    field.resize(field.sizeHint());
    field.show();
    // The tile's picture is not expected at once, so this polls while events run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.hasPicture(0); }));
}

TEST_F(ImageGridTest, RemotePhotosLoadThroughThePictureCacheAndAFailureStaysAPlainTile) {
    kit_testing::RecordingImageCache network;
    // Only this address has a picture; gone.jpg is left unregistered so that its load fails.
    network.add(QStringLiteral("http://127.0.0.1/p0.jpg"), QSize(300, 200));
    AppImageMemoryCache pictures(network);
    given = {ZuvaImageRef::remote(QUrl(QStringLiteral("http://127.0.0.1/p0.jpg"))),
             ZuvaImageRef::remote(QUrl(QStringLiteral("http://127.0.0.1/gone.jpg"))),
             ZuvaImageRef::remote(QUrl(QStringLiteral("file:///etc/hostname")))};
    grid =
        new ZuvaImageGridField(given, [this](const Images& next) { reports << next; },
                               {.picker = &platformPicker, .clock = &clock, .pictures = &pictures});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(grid);
    window.resize(400, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->hasPicture(0) && grid->pictureFailed(1); }));
    EXPECT_FALSE(grid->hasPicture(1));
    // Only the network is asked, and only for web addresses.
    EXPECT_TRUE(grid->pictureFailed(2));
    // Three photos but two requests: the file address was turned down before reaching the network.
    EXPECT_EQ(network.asked.size(), 2);

    // The failed tile can still be moved and removed.
    drag(1, 0);
    click(grid->removeButtonRect(1).center().toPoint());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], (Images{given[1], given[0], given[2]}));
    // The first report was not passed back, so the grid still shows the original order and button
    // 1 removes given[1], not the photo that the drag would have put there.
    EXPECT_EQ(reports[1], (Images{given[0], given[2]}));
}

// The run list and the recording list: their models over the catalog, cell
// texts, pictures, ticks, columns and clicks, filled from generated recordings.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "languagetable.h"
#include "listcelltext.h"
#include "qtsupport/listinput.h"
#include "qtsupport/qtprinters.h"
#include "recordingcatalog.h"
#include "recordinglist.h"
#include "recordingmodel.h"
#include "runlist.h"
#include "runmodel.h"
#include "testsupport.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using samplegen::WallClock;

// Byte count of one MB as MebibytesText reckons it.
constexpr std::uint64_t kMebibyte = 1 << 20;
// Seconds so far ahead that no calendar time can be made of them.
constexpr std::int64_t kFarFuture = std::numeric_limits<std::int64_t>::max();

// Reads each column's shown text through test::CellText.
QStringList RowTexts(const QAbstractItemView& list, int row) {
    QStringList texts;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        texts << test::CellText(list, row, column);
    }
    return texts;
}

QStringList ColumnTitles(const QAbstractItemView& list) {
    QStringList titles;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        titles << list.model()->headerData(column, Qt::Horizontal).toString();
    }
    return titles;
}

std::vector<int> ColumnWidths(const QTreeView& list) {
    std::vector<int> widths;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        widths.push_back(list.columnWidth(column));
    }
    return widths;
}

// Rendered at 24x24 and converted to ARGB32, so images compare pixel by pixel and their alpha can
// be read.
QImage PictureOf(const QIcon& icon) {
    return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ListCellText, TextsKeepTheirFormats) {
    // The expected texts below are the UTC clock of these seconds. For example, 0 gives 1970-01-01
    // 00:00:00.
    const std::int64_t lateEvening = test::UtcSeconds(2012, 5, 1, 23, 59, 30);
    EXPECT_EQ(RunIdText(0), u"G0"_s);
    EXPECT_EQ(RecordingIdText(3, 7), u"G3-7"_s);
    struct Case {
        QString text;
        QString expected;
    };
    // Lengths are cut down to whole seconds and sizes to whole MB: 59,999 ms shows 59 s, and one
    // byte short of a MB shows 0 MB.
    const Case cases[] = {
        {SecondsText(59'999), u" 59 s "_s},
        {SecondsText(0), u" 0 s "_s},
        {MebibytesText(kMebibyte - 1), u" 0 MB"_s},
        {MebibytesText(5 * 1024 * kMebibyte), u" 5120 MB"_s},
        {LocalTimeText(lateEvening, "%Y-%m-%d %H:%M:%S"), u"2012-05-01 23:59:30"_s},
        {LocalTimeText(0, "%Y-%m-%d %H:%M:%S"), u"1970-01-01 00:00:00"_s},
        // Past midnight, and cut to whole seconds like the length.
        {LocalTimeText(EndTime(lateEvening, 60'000), "%H:%M:%S"), u"00:00:30"_s},
        {LocalTimeText(EndTime(lateEvening, 59'999), "%H:%M:%S"), u"00:00:29"_s},
        // A time no calendar reaches leaves its cell empty.
        {LocalTimeText(kFarFuture, "%H:%M:%S"), QString()},
        {LocalTimeText(EndTime(kFarFuture - 10, 60'000), "%H:%M:%S"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(RecordingListsTest, RowPicturesAreTheLockCellsOnATransparentGround) {
    const std::array<QIcon, 4> images = RecordingListModel::LoadRowImages();
    std::array<QImage, 4> pictures;
    // Each picture must differ from every earlier one, so the four lock states can be told apart.
    for (int i = 0; i < 4; ++i) {
        pictures[i] = PictureOf(images[i]);
        ASSERT_EQ(pictures[i].size(), QSize(24, 24)) << i;
        // The magenta ground is gone, in the empty cell and around the locks.
        EXPECT_EQ(qAlpha(pictures[i].pixel(0, 0)), 0) << i;
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
        }
    }
    // Picture 0, the one for rows with no lock, is transparent in every pixel.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            ASSERT_EQ(qAlpha(pictures[0].pixel(x, y)), 0) << x << "," << y;
        }
    }
}

// Both lists over one catalog, bound as the window binds them.
class CatalogListsTest : public ::testing::Test {
protected:
    // Each list sets itself up on the catalog before the catalog is given their models. No third
    // model is given.
    void SetUp() override {
        m_runs.SetUp(m_catalog);
        m_recordings.SetUp(m_catalog);
        m_catalog.InitCatalog(&m_runs.Model(), &m_recordings.Model(), nullptr);
    }

    // Three runs on a card: an event recording and a locked one, then one
    // recording an hour later, then one more an hour after that.
    static fs::path MakeCard() {
        const fs::path root = test::FreshFolder("lists");
        const WallClock start{2012, 5, 1, 10, 0, 0};
        // EVGS0001 and FILE0002 are 60 s each and meet at 10:01, so they form one run. The others
        // start an hour apart and make runs of their own.
        Record(root / "EVGS0001.AVI", start);
        Record(root / "FILE0002.AVI", start.Plus(60));
        Record(root / "MOVIE" / "FILE0003.AVI", start.Plus(3600));
        Record(root / "FILE0004.AVI", start.Plus(7200));
        test::MakeReadOnly(root / "EVGS0001.AVI");
        test::MakeReadOnly(root / "FILE0002.AVI");
        return root;
    }

    // One run of `count` recordings of a second each.
    static fs::path MakeLongRun(int count) {
        // Each one-second recording starts when the one before ends, so all of them fall into one
        // run.
        const fs::path root = test::FreshFolder("long-run");
        for (int i = 0; i < count; ++i) {
            // Names are numbered from 1 and padded to four digits: FILE0001.AVI, FILE0002.AVI and
            // so on.
            test::WriteRecording(
                root / u"FILE%1.AVI"_s.arg(i + 1, 4, 10, QChar(u'0')).toStdString(),
                samplegen::BuildRecording(
                    test::ShortRecording(1, WallClock{2012, 5, 1, 10, 0, 0}.Plus(i))));
        }
        return root;
    }

    static void Record(const fs::path& path, const WallClock& start) {
        test::WriteRecording(path, samplegen::BuildRecording(test::ShortRecording(60, start)));
    }

    // Waits until both windows are exposed, so geometry and painting are real before the test
    // measures them.
    void Show(QSize runsSize, QSize recordingsSize) {
        m_runs.resize(runsSize);
        m_recordings.resize(recordingsSize);
        m_runs.show();
        m_recordings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_runs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_recordings));
    }

    // The lists outlive the catalog, as the window's do.
    RunList m_runs;
    RecordingList m_recordings;
    RecordingCatalog m_catalog;
};

TEST_F(CatalogListsTest, TheCatalogFillsBothListsWithTheLockPictures) {
    const fs::path root = MakeCard();
    // The tests expect FillFromFolder to return 1 for each card they build.
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);

    ASSERT_EQ(test::RowCount(m_runs), 3);
    ASSERT_EQ(test::RowCount(m_recordings), 4);
    // Run G0 holds the two 60 s recordings, so it lasts 120 s. Its size shows in whole MB, total
    // bytes shifted right by 20.
    EXPECT_EQ(RowTexts(m_runs, 0),
              (QStringList{u"G0"_s, u"160x120"_s, u"2012-05-01 10:00:00"_s, u" 120 s "_s,
                           u" %1 MB"_s.arg(m_catalog.Groups()[0].totalSize >> 20)}));
    // Row 2 is FILE0003, the first recording of run 1, shown as G1-0. It ends at 11:01 and its
    // folder is shown with a trailing slash.
    EXPECT_EQ(RowTexts(m_recordings, 2),
              (QStringList{u"G1-0"_s, u"FILE0003.AVI"_s, u"11:00:00"_s, u"11:01:00"_s,
                           u" %1 MB"_s.arg(m_catalog.Files()[2].info.fileSize >> 20),
                           QString::fromStdString((root / "MOVIE").string() + "/")}));

    // An event recording and another locked one make a run of both locks.
    const std::array<QIcon, 4> images = RecordingListModel::LoadRowImages();
    struct Expected {
        const QAbstractItemView* list;
        int row;
        int image;
    };
    // Run 0 has both locks (picture 3) and run 1 has none (picture 0). The event recording shows
    // picture 1, the locked one 2 and the unlocked one 0.
    for (const Expected& e :
         {Expected{&m_runs, 0, 3}, Expected{&m_runs, 1, 0}, Expected{&m_recordings, 0, 1},
          Expected{&m_recordings, 1, 2}, Expected{&m_recordings, 2, 0}}) {
        const QModelIndex cell = e.list->model()->index(e.row, 0);
        EXPECT_EQ(PictureOf(cell.data(Qt::DecorationRole).value<QIcon>()),
                  PictureOf(images[e.image]))
            << e.row << " " << e.image;
        // Only the first column carries a picture.
        EXPECT_FALSE(cell.siblingAtColumn(1).data(Qt::DecorationRole).isValid());
    }

    m_catalog.ClearCatalog();
    EXPECT_EQ(test::RowCount(m_runs), 0);
    EXPECT_EQ(test::RowCount(m_recordings), 0);
}

// The lists at the sizes the window gives them at its default size.
TEST_F(CatalogListsTest, ColumnsFitTheirTextsAndAWidthTheUserDragsStays) {
    Show({545, 120}, {240, 203});
    // Empty, the columns show their titles in full.
    for (const RecordingListBase* list : {static_cast<RecordingListBase*>(&m_runs),
                                          static_cast<RecordingListBase*>(&m_recordings)}) {
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            // Each column is at least as wide as its title needs.
            EXPECT_GE(list->columnWidth(column), list->header()->sectionSizeHint(column)) << column;
        }
    }
    const fs::path root = MakeCard();
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
    EXPECT_EQ(test::ElidedCells(m_runs), QStringList());
    EXPECT_EQ(test::ElidedCells(m_recordings), QStringList());
    const std::vector<int> fitted = ColumnWidths(m_recordings);

    // Dragged narrower, the name column keeps its width through a new
    // OPEN, a regrouping and new titles; the others fit again.
    m_recordings.header()->resizeSection(1, 30);
    m_recordings.header()->resizeSection(5, 30);
    ASSERT_EQ(m_catalog.FillFromFolder(root.string()), 1);
    m_catalog.Regroup();
    m_recordings.ReloadColumnTitles();
    std::vector<int> expected = fitted;
    expected[1] = 30;
    expected[5] = 30;
    EXPECT_EQ(ColumnWidths(m_recordings), expected);
    // 4 rows with 2 narrowed columns each make 8 elided cells.
    EXPECT_EQ(test::ElidedCells(m_recordings).size(), 8);
}

TEST_F(CatalogListsTest, ADoubleClickOrEnterAsksForTheRowAndNothingElseDoes) {
    Show({600, 300}, {600, 300});
    ASSERT_EQ(m_catalog.FillFromFolder(MakeCard().string()), 1);
    QSignalSpy runSpy(&m_runs, &RunList::runActivated);
    QSignalSpy recordingSpy(&m_recordings, &RecordingList::recordingActivated);

    struct Target {
        QAbstractItemView* list;
        QSignalSpy* spy;
    };
    for (const Target& target : {Target{&m_runs, &runSpy}, Target{&m_recordings, &recordingSpy}}) {
        QWidget* viewport = target.list->viewport();
        const QRect second = test::RowRect(*target.list, 1);
        const QRect last = test::RowRect(*target.list, 2);
        // Three row heights below the last row, still inside the viewport, as the assertion
        // checks.
        const QPoint belowRows(second.center().x(), last.bottom() + 3 * second.height());
        ASSERT_LT(belowRows.y(), viewport->height());

        // A single click selects and asks for nothing.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
        EXPECT_EQ(target.spy->count(), 0);
        test::DoubleClickAt(*target.list, second.center());
        test::DoubleClickAt(*target.list, belowRows);
        test::DoubleClickAt(*target.list, second.center(), Qt::RightButton);
        // Enter asks for the current row, as a double click on it does.
        target.list->setCurrentIndex(target.list->model()->index(0, 2));
        QTest::keyClick(target.list, Qt::Key_Return);
        // Below the rows and with the right button, nothing is asked for.
        ASSERT_EQ(target.spy->count(), 2);
        // The double click on row 1 comes first, then Enter on row 0.
        EXPECT_EQ(target.spy->at(0).at(0).toInt(), 1);
        EXPECT_EQ(target.spy->at(1).at(0).toInt(), 0);
    }
}

TEST_F(CatalogListsTest, TheBoxAndSpaceTickTheRunItselfAndOnlyRunsHaveTicks) {
    Show({600, 300}, {600, 300});
    ASSERT_EQ(m_catalog.FillFromFolder(MakeCard().string()), 1);
    // Recording rows neither carry a check state nor accept one.
    EXPECT_FALSE(m_recordings.model()->index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(m_recordings.model()->flags(m_recordings.model()->index(0, 0)) &
                 Qt::ItemIsUserCheckable);

    // Clicking the box flips the run's checked flag in the catalog itself. A second click clears
    // it.
    QTest::mouseClick(m_runs.viewport(), Qt::LeftButton, {}, test::CheckBoxCentre(m_runs, 1));
    EXPECT_TRUE(m_catalog.Groups()[1].checked);
    EXPECT_TRUE(test::IsTicked(m_runs, 1));
    QTest::mouseClick(m_runs.viewport(), Qt::LeftButton, {}, test::CheckBoxCentre(m_runs, 1));
    EXPECT_FALSE(m_catalog.Groups()[1].checked);

    // Space ticks the current row's run whichever of its cells is current.
    m_runs.setFocus();
    // The current cell is in column 3, away from the box, yet Space still ticks row 2.
    m_runs.setCurrentIndex(m_runs.model()->index(2, 3));
    QTest::keyClick(&m_runs, Qt::Key_Space);
    EXPECT_TRUE(m_catalog.Groups()[2].checked);
    EXPECT_FALSE(m_catalog.Groups()[0].checked);
    QTest::keyClick(&m_runs, Qt::Key_Space);
    EXPECT_FALSE(m_catalog.Groups()[2].checked);

    // Listed again, as after LOCK, the runs start unticked.
    QTest::keyClick(&m_runs, Qt::Key_Space);
    // Relisting starts every run unticked, even the one just ticked.
    m_catalog.Relist();
    EXPECT_FALSE(test::IsTicked(m_runs, 2));
    EXPECT_FALSE(m_catalog.AnyGroupChecked());
}

TEST_F(CatalogListsTest, TheCurrentRowIsDrawnInItsColoursAndBroughtIntoView) {
    // The recording list is kept small so 40 rows must scroll.
    Show({600, 300}, {240, 120});
    ASSERT_EQ(m_catalog.FillFromFolder(MakeLongRun(40).string()), 1);
    ASSERT_EQ(test::RowCount(m_recordings), 40);
    // Reads the model's CurrentRole flag for a row of the recording list.
    const auto current = [this](int row) {
        return m_recordings.model()->index(row, 0).data(RecordingListModel::CurrentRole).toBool();
    };
    EXPECT_FALSE(current(0));
    EXPECT_FALSE(m_runs.model()->index(0, 0).data(RecordingListModel::CurrentRole).toBool());

    // The last row comes into view; the columns stay scrolled sideways.
    m_recordings.horizontalScrollBar()->setValue(m_recordings.horizontalScrollBar()->maximum());
    const int sideways = m_recordings.horizontalScrollBar()->value();
    ASSERT_GT(sideways, 0);
    // Selecting 3 and then 39 leaves only 39 current.
    ASSERT_TRUE(m_catalog.SelectRecording(3));
    ASSERT_TRUE(m_catalog.SelectRecording(39));
    EXPECT_FALSE(current(3));
    EXPECT_TRUE(current(39));
    // The run row holding the current recording is current too, in its last column as well.
    EXPECT_TRUE(m_runs.model()->index(0, 4).data(RecordingListModel::CurrentRole).toBool());
    const QRect last = test::RowRect(m_recordings, 39);
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), m_recordings.viewport()->height());
    EXPECT_EQ(m_recordings.horizontalScrollBar()->value(), sideways);

    // Drawn in the current colours, selected or not; the row above is not.
    m_recordings.setCurrentIndex(m_recordings.model()->index(39, 0));
    const QImage seen = m_recordings.viewport()->grab().toImage();
    // The share of the band's pixels drawn exactly in kCurrentColor.
    const auto currentShare = [&seen](QRect band) {
        int count = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                count += QColor(seen.pixel(x, y)) == RecordingListBase::kCurrentColor ? 1 : 0;
            }
        }
        return static_cast<double>(count) / (band.height() * seen.width());
    };
    const QRect currentBand = test::RowRect(m_recordings, 39);
    // Most of the current row is in that colour, and none of the row above it.
    EXPECT_GT(currentShare(currentBand), 0.5);
    EXPECT_EQ(currentShare(currentBand.translated(0, -currentBand.height())), 0);

    m_catalog.ClearCatalog();
    ASSERT_EQ(m_catalog.FillFromFolder(MakeCard().string()), 1);
    // A fresh fill after ClearCatalog makes no recording current.
    EXPECT_FALSE(current(0)) << "no recording is current after OPEN";
}

TEST_F(CatalogListsTest, ReloadedTitlesComeFromTheLanguageAndRowsStay) {
    ASSERT_EQ(m_catalog.FillFromFolder(MakeCard().string()), 1);
    const QStringList texts = RowTexts(m_runs, 0);
    QSignalSpy titles(m_runs.model(), &QAbstractItemModel::headerDataChanged);
    // One headerDataChanged signal covers all the titles at once.
    m_runs.ReloadColumnTitles();
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(
        ColumnTitles(m_runs),
        (QStringList{LoadUiString(StringId::GroupColumn), LoadUiString(StringId::ResolutionColumn),
                     LoadUiString(StringId::StartTimeColumn), LoadUiString(StringId::LengthColumn),
                     LoadUiString(StringId::FileSizeColumn)}));
    EXPECT_EQ(ColumnTitles(m_recordings),
              (QStringList{
                  LoadUiString(StringId::IdColumn), LoadUiString(StringId::FileNameColumn),
                  LoadUiString(StringId::StartTimeColumn), LoadUiString(StringId::EndTimeColumn),
                  LoadUiString(StringId::FileSizeColumn), LoadUiString(StringId::FolderColumn)}));
    // Reloading titles leaves the row texts as they were.
    EXPECT_EQ(RowTexts(m_runs, 0), texts);
}

}  // namespace
}  // namespace tavrel

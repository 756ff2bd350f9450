// DeviceDragTest.cpp: the device payloads as bytes, the checks of their reader, and which devices
// a press and a move hand to a drag.
#include "DeviceTreeTestHost.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/UITreeDrag.h"
#include "System/ZtDataStream.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>

using devicetreetest::DeviceSpec;
using devicetreetest::MakeDevice;

namespace {

// A text as the 4.6 stream form writes it: the byte length, then big-endian UTF-16.
QByteArray TextBytes(const QString& text) {
  // Built by hand and not with ZtDataStream, so that a change in the stream's own form shows up as
  // a mismatch. "1" becomes 00 00 00 02 00 31; a null string gets no marker of its own and becomes
  // four zero bytes.
  QByteArray out;
  const auto n = static_cast<quint32>(text.size() * 2);
  out.append(static_cast<char>(n >> 24)).append(static_cast<char>(n >> 16));
  out.append(static_cast<char>(n >> 8)).append(static_cast<char>(n));
  for (QChar c : text)
    out.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xff));
  return out;
}

// The block a device writes for itself, without the class name. A full record is the class name's
// TextBytes followed by this.
QByteArray BlockBytes(const COnlineDeviceObj& device) {
  QByteArray out;
  ZtDataStream s(&out, QIODevice::WriteOnly);
  device.WriteToStream(s);
  return out;
}

// Builds a payload of 1 + `further` records. `keep` owns the devices while `others` lends plain
// pointers to them, so `keep` has to live until ZtDragPayload returns. The further devices share
// one UID, and the reader still counts each of them.
QByteArray Payload(int further) {
  auto first = MakeDevice({"uuid:first", "First"});
  std::vector<std::unique_ptr<COnlineDeviceObj>> keep;
  std::vector<COnlineDeviceObj*> others;
  for (int i = 0; i < further; ++i) {
    keep.push_back(MakeDevice({"uuid:n", "N"}));
    others.push_back(keep.back().get());
  }
  return ZtDragPayload(*first, &others);
}

}  // namespace

TEST(DeviceDragPayload, RecordsAreTheClassNameTheBlockAndTheCountAsText) {
  auto first = MakeDevice({"uuid:a", "Alpha"});
  // The closing `false` makes this a COnlineRelayDeviceObj, so the two records differ in class and
  // the reader has to create each by its name.
  auto second = MakeDevice({"uuid:b", "Beta", "", "", -1, false});
  // With no list the count is left out altogether, which is not the same as a count of "0".
  const QByteArray single = ZtDragPayload(*first, nullptr);
  EXPECT_EQ(single, TextBytes(QStringLiteral("COnlineCameraDeviceObj")) + BlockBytes(*first));

  std::vector<COnlineDeviceObj*> further{second.get()};
  const QByteArray two = ZtDragPayload(*first, &further);
  EXPECT_EQ(two, single + TextBytes(QStringLiteral("1")) +
                     TextBytes(QStringLiteral("COnlineRelayDeviceObj")) + BlockBytes(*second));

  CUIDragDecoder decoder;
  // `true` makes the reader expect the count and the records behind it.
  ASSERT_TRUE(decoder.DecodeBytes(two, true));
  ASSERT_EQ(decoder.GetDevices().size(), 2U);
  EXPECT_EQ(decoder.GetDevices()[0]->GetUdn(), QStringLiteral("uuid:a"));
  EXPECT_EQ(decoder.GetDevices()[1]->GetClassName(), QStringLiteral("COnlineRelayDeviceObj"));
  EXPECT_EQ(decoder.GetDevices()[1]->GetUdn(), QStringLiteral("uuid:b"));
  // Read without the further records, the first one alone comes back.
  ASSERT_TRUE(decoder.DecodeBytes(single, false));
  // One and not three: a new read replaces the devices of the read before it.
  EXPECT_EQ(decoder.GetDevices().size(), 1U);
}

TEST(DeviceDragPayload, TheFurtherCountIsBoundedBy256AndByTheBytesLeft) {
  CUIDragDecoder decoder;
  EXPECT_TRUE(decoder.DecodeBytes(Payload(256), true));
  // The limit is on the count, not on the total: 256 further devices plus the first make 257.
  EXPECT_EQ(decoder.GetDevices().size(), 257U);
  EXPECT_FALSE(decoder.DecodeBytes(Payload(257), true));
  // The failed read also drops the 257 devices left by the successful one.
  EXPECT_TRUE(decoder.GetDevices().empty());

  const qint64 r = CUIDragDecoder::kMinRecordBytes;
  EXPECT_TRUE(CUIDragDecoder::CountFits(256, 256 * r));
  // There are bytes enough for 257 records here, so the cap of 256 alone refuses them.
  EXPECT_FALSE(CUIDragDecoder::CountFits(257, 257 * r));
  EXPECT_TRUE(CUIDragDecoder::CountFits(3, 3 * r));
  // One byte less than three smallest records need.
  EXPECT_FALSE(CUIDragDecoder::CountFits(3, 3 * r - 1));
  EXPECT_TRUE(CUIDragDecoder::CountFits(0, 0));
  EXPECT_FALSE(CUIDragDecoder::CountFits(-1, 1000));
}

TEST(DeviceDragPayload, DamagedOrForeignDataIsRefused) {
  auto first = MakeDevice({"uuid:a", "Alpha"});
  const QByteArray good = ZtDragPayload(*first, nullptr);
  CUIDragDecoder decoder;
  // Cut short anywhere, the record does not read back.
  for (qsizetype cut : {qsizetype(1), qsizetype(4), qsizetype(10), good.size() / 2, good.size() - 1}) {
    // `false` asks for no count, so the refusal comes from the record itself. A cut at 1 breaks
    // the length, at 4 leaves a length without text, and at 10 leaves three characters of the
    // class name.
    EXPECT_FALSE(decoder.DecodeBytes(good.left(cut), false)) << cut;
  }
  // All of these are read with `true`. The last two fail for lack of data: one announces two
  // further records and brings one, the other ends where the count should begin.
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"unknown class", TextBytes(QStringLiteral("QObject")) + BlockBytes(*first)},
      {"empty class", TextBytes(QString()) + BlockBytes(*first)},
      {"count not a number", good + TextBytes(QStringLiteral("x2"))},
      {"negative count", good + TextBytes(QStringLiteral("-1"))},
      {"count beyond the records", good + TextBytes(QStringLiteral("2")) + good},
      {"count missing", good},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decoder.DecodeBytes(c.bytes, true)) << c.what;
    // In the count cases the first record is whole, yet it is not handed out either: a payload is
    // taken completely or not at all.
    EXPECT_EQ(decoder.GetDevice(), nullptr) << c.what;
  }
  // The count of a record that is present reads, an empty payload does not.
  EXPECT_TRUE(decoder.DecodeBytes(good + TextBytes(QStringLiteral("0")), true));
  EXPECT_FALSE(decoder.DecodeBytes(QByteArray(), false));
}

TEST(DeviceDragPayload, OnlyDropsFromThisProcessAreRead) {
  GUI_APP_OR_SKIP();
  auto first = MakeDevice({"uuid:a", "Alpha"});
  QMimeData data;
  data.setData(QString::fromLatin1(kUIDeviceDragFormat), ZtDragPayload(*first, nullptr));
  // A plain QObject is enough, since the successful read below needs only a source that is not
  // null.
  QObject source;
  CUIDragDecoder decoder;
  EXPECT_FALSE(decoder.Decode(&data, nullptr, kUIDeviceDragFormat, false));
  // The data was stored under kUIDeviceDragFormat only, so asking for another format finds nothing
  // to read.
  EXPECT_FALSE(decoder.Decode(&data, &source, kTreeViewDragFormat, false));
  ASSERT_TRUE(decoder.Decode(&data, &source, kUIDeviceDragFormat, false));
  EXPECT_EQ(decoder.GetDevice()->GetUdn(), QStringLiteral("uuid:a"));

  // The tree's own device comes from the same checked read.
  CTreeView view(nullptr, "v", Qt::WindowFlags(), DRAG_TREE);
  EXPECT_FALSE(view.fromStream(ZtDragPayload(*first, nullptr), nullptr));
  // The refused read leaves the view without a device, not with a half-read one.
  EXPECT_FALSE(view.hasDevice());
  ASSERT_TRUE(view.fromStream(ZtDragPayload(*first, nullptr), &source));
  EXPECT_EQ(view.GetDevice()->GetUdn(), QStringLiteral("uuid:a"));
}

namespace {

// A shown tree of the kind asked for: folders Site (cameras c1..c3) and Yard (c4, c5 below Inner).
class TreeDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // UID and name are the same text, so one string can be compared with both the decoded UIDs and
    // the text of the drag.
    for (const char* uid : {"c1", "c2", "c3", "c4", "c5"}) m_devices.push_back(MakeDevice({uid, uid}));
    // Copies out all that the tests compare later, so that none of them has to hold on to the
    // QDrag.
    CTreeView::SetDragSeam([this](QDrag* drag) {
      m_text = drag->mimeData()->text();
      m_bytes = drag->mimeData()->data(QString::fromLatin1(kUIDeviceDragFormat));
      m_kind = CUtility::GetDragType();
      ++m_drags;
      return false;
    });
  }
  // The seam is static and its lambda captures this fixture, so it must be gone before the fixture
  // is destroyed.
  void TearDown() override { CTreeView::SetDragSeam(nullptr); }

  void Build(DRAG_TYPES kind, bool monitorDrag = false) {
    // Replaces the earlier view and deletes its rows with it. m_rows is only appended to below, so
    // a test that builds twice has to clear it first.
    m_view = std::make_unique<CTreeView>(nullptr, "tree", Qt::WindowFlags(), kind);
    m_view->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* site = new CTreeViewItem(m_view.get(), QStringLiteral("Site"), QString());
    auto* yard = new CTreeViewItem(m_view.get(), QStringLiteral("Yard"), QString());
    // Inner joins Yard before camera c4 does, which is why a drag of Yard lists c5 ahead of c4.
    auto* inner = new CTreeViewItem(static_cast<QTreeWidgetItem*>(yard), QStringLiteral("Inner"));
    for (int i = 0; i < 3; ++i) m_rows.push_back(new CTreeViewItem(site, m_devices[i].get()));
    m_rows.push_back(new CTreeViewItem(yard, m_devices[3].get()));
    m_rows.push_back(new CTreeViewItem(inner, m_devices[4].get()));
    m_site = site;
    m_yard = yard;
    // A second row for c1, at the top level; the `true` makes it draggable in a monitor tree,
    // which the rows above are not.
    if (monitorDrag) m_top = new CTreeViewItem(m_view.get(), m_devices[0].get(), true);
    // At() needs rows that are laid out: visualItemRect gives an empty rectangle for a row inside
    // a collapsed folder.
    m_view->expandAll();
    m_view->resize(400, 400);
    m_view->show();
  }
  QPoint At(QTreeWidgetItem* row) { return m_view->visualItemRect(row).center(); }
  void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), QPointF(m_view->viewport()->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    // Item views take mouse input through their viewport, and the positions from visualItemRect
    // are in its coordinates. sendEvent returns after the event is handled, so results can be
    // checked at once.
    QApplication::sendEvent(m_view->viewport(), &e);
  }
  // Presses on `row`, selects `selected` only, then moves `dx` pixels to the right.
  void PressSelectMove(QTreeWidgetItem* row, std::initializer_list<QTreeWidgetItem*> selected, int dx) {
    Send(QEvent::MouseButtonPress, At(row), Qt::LeftButton, Qt::LeftButton);
    // The press itself changes the selection, so the wanted one is set after the press and before
    // the move.
    m_view->clearSelection();
    for (QTreeWidgetItem* s : selected) s->setSelected(true);
    Send(QEvent::MouseMove, At(row) + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
  }
  std::vector<QString> DraggedUids(bool withFurther) {
    CUIDragDecoder decoder;
    std::vector<QString> uids;
    // A payload that does not decode gives an empty list, so the comparison in the test fails
    // without touching missing devices.
    if (!decoder.DecodeBytes(m_bytes, withFurther)) return uids;
    for (const auto& d : decoder.GetDevices()) uids.push_back(d->GetUdn());
    return uids;
  }

  // Declared before the view and so destroyed after it: the devices outlive the rows made from
  // them.
  std::vector<std::unique_ptr<COnlineDeviceObj>> m_devices;
  std::unique_ptr<CTreeView> m_view;
  // Not owned, the view deletes them. Indexes 0 to 2 are c1 to c3 in Site, 3 is c4 in Yard and 4
  // is c5 in Inner.
  std::vector<CTreeViewItem*> m_rows;
  QTreeWidgetItem* m_site = nullptr;
  QTreeWidgetItem* m_yard = nullptr;
  QTreeWidgetItem* m_top = nullptr;
  QString m_text;
  QByteArray m_bytes;
  DRAG_TYPES m_kind = DRAG_NONE;
  int m_drags = 0;
};

}  // namespace

TEST_F(TreeDragTest, ADragStartsOnePixelPastTheDragDistance) {
  Build(DRAG_TREE);
  const int d = QApplication::startDragDistance();
  PressSelectMove(m_rows[0], {m_rows[0]}, d);
  EXPECT_EQ(m_drags, 0);
  // The distance counts from the press, not from the last move, from which this is a single pixel.
  // With a drag distance of 10, a move of 10 starts nothing and 11 starts the drag.
  Send(QEvent::MouseMove, At(m_rows[0]) + QPoint(d + 1, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(m_drags, 1);
  EXPECT_EQ(m_kind, DRAG_TREE);
  EXPECT_EQ(m_text, QStringLiteral("c1"));
}

TEST_F(TreeDragTest, ARightButtonMoveStartsFromTheLastLeftPress) {
  Build(DRAG_TREE);
  const int d = QApplication::startDragDistance();
  // A move of 0 pixels only records the press on c2 and starts no drag.
  PressSelectMove(m_rows[1], {m_rows[1]}, 0);
  // A right press elsewhere does not move the start.
  Send(QEvent::MouseButtonPress, At(m_rows[3]), Qt::RightButton, Qt::RightButton);
  // The right press may have altered the selection, so c2 is selected again before the move.
  m_rows[1]->setSelected(true);
  Send(QEvent::MouseMove, At(m_rows[1]) + QPoint(d + 1, 0), Qt::NoButton, Qt::RightButton);
  ASSERT_EQ(m_drags, 1);
  EXPECT_EQ(DraggedUids(true), std::vector<QString>({QStringLiteral("c2")}));
  // A left press outside every row stops drags until the next press on a row.
  Send(QEvent::MouseButtonPress, QPoint(390, 390), Qt::LeftButton, Qt::LeftButton);
  // Five pixels past the drag distance, so only the missing row under the press can hold the drag
  // back.
  Send(QEvent::MouseMove, QPoint(390 - d - 5, 390), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(m_drags, 1);
}

TEST_F(TreeDragTest, WhichDevicesATreeDragHandsOver) {
  const int far = QApplication::startDragDistance() + 5;
  // In the first case c1 is pressed while c1, c2 and c4 are selected: c1 leads, is not repeated,
  // and the count is "2" for the other two. A pressed folder that is not selected adds nothing, so
  // in the second case Yard alone supplies c5 and c4.
  struct Case {
    const char* what;
    int pressed;                    // a camera row, or -1 the Site folder, -2 the Yard folder
    std::vector<int> selected;      // the same numbering
    std::vector<const char*> uids;  // empty: nothing dragged
    // Null only where nothing is dragged; the loop moves on to the next case before reading it.
    const char* count;
  } cases[] = {
      {"pressed camera first, the others after it, not repeated", 0, {0, 1, 3}, {"c1", "c2", "c4"}, "2"},
      {"an unselected folder pressed, a selected one elsewhere", -1, {-2}, {"c5", "c4"}, "1"},
      {"a folder pressed with nothing selected", -1, {}, {}, nullptr},
      {"a selected row inside an unselected folder", -1, {4}, {"c5"}, "0"},
      {"a selected folder gives every depth", 0, {0, -2}, {"c1", "c5", "c4"}, "2"},
  };
  for (const Case& c : cases) {
    // Build deletes the rows of the previous case, so old pointers must not stay at the front of
    // the list.
    m_rows.clear();
    m_drags = 0;
    m_bytes.clear();
    Build(DRAG_TREE);
    auto rowOf = [this](int i) -> QTreeWidgetItem* {
      if (i == -1) return m_site;
      if (i == -2) return m_yard;
      return m_rows[static_cast<size_t>(i)];
    };
    std::vector<QTreeWidgetItem*> sel;
    for (int i : c.selected) sel.push_back(rowOf(i));
    QTreeWidgetItem* pressed = rowOf(c.pressed);
    Send(QEvent::MouseButtonPress, At(pressed), Qt::LeftButton, Qt::LeftButton);
    m_view->clearSelection();
    for (QTreeWidgetItem* s : sel) s->setSelected(true);
    Send(QEvent::MouseMove, At(pressed) + QPoint(far, 0), Qt::NoButton, Qt::LeftButton);
    if (c.uids.empty()) {
      EXPECT_EQ(m_drags, 0) << c.what;
      continue;
    }
    ASSERT_EQ(m_drags, 1) << c.what;
    std::vector<QString> want;
    for (const char* u : c.uids) want.push_back(QString::fromLatin1(u));
    EXPECT_EQ(DraggedUids(true), want) << c.what;
    // The count travels as decimal text right after the first record.
    CUIDragDecoder one;
    ASSERT_TRUE(one.DecodeBytes(m_bytes, false));
    // The decoder gives out devices but not the count, so the first record is read by hand, class
    // name and then block, to bring the stream to the count.
    ZtDataStream in(m_bytes);
    QString cls;
    in >> cls;
    COnlineDeviceObj* skip = CreateDeviceObjOfClass(cls);
    ASSERT_TRUE(skip->ReadFromStream(in));
    delete skip;
    QString count;
    in >> count;
    EXPECT_EQ(count, QString::fromLatin1(c.count)) << c.what;
    // The text is that of the pressed camera; a pressed folder leaves it empty even though cameras
    // are dragged.
    EXPECT_EQ(m_text, c.pressed >= 0 ? want.front() : QString()) << c.what;
  }
}

TEST_F(TreeDragTest, AMonitorTreeDragsOnlyRowsMadeDraggableAndCarriesNoCount) {
  Build(DRAG_MONITOR_TREE, true);
  const int far = QApplication::startDragDistance() + 5;
  PressSelectMove(m_rows[1], {m_rows[1]}, far);
  EXPECT_EQ(m_drags, 0);
  PressSelectMove(m_top, {m_top}, far);
  ASSERT_EQ(m_drags, 1);
  EXPECT_EQ(m_kind, DRAG_MONITOR_TREE);
  // Equal to a payload built without a list, so not even a "0" follows the record.
  EXPECT_EQ(m_bytes, ZtDragPayload(*m_devices[0], nullptr));
}

TEST_F(TreeDragTest, AViewOfAnotherKindStartsNothing) {
  Build(DRAG_VIDEO);
  // The same gesture starts a drag in a DRAG_TREE view, so only the kind makes the difference.
  PressSelectMove(m_rows[0], {m_rows[0]}, QApplication::startDragDistance() + 5);
  EXPECT_EQ(m_drags, 0);
}

TEST(DeviceTreeViewLayout, ATreeJoinsItsParentsLayoutOnlyWhenTheParentHasNone) {
  GUI_APP_OR_SKIP();
  QWidget bare;
  auto* first = new CTreeView(&bare, "a", Qt::WindowFlags(), DRAG_TREE);
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
  ASSERT_NE(bare.layout(), nullptr);
  EXPECT_EQ(bare.layout()->indexOf(first), 0);
  QLayout* kept = bare.layout();
  auto* second = new CTreeView(&bare, "b", Qt::WindowFlags(), DRAG_TREE);
  EXPECT_EQ(bare.layout(), kept);
  // The second tree is still a child of the widget, but the layout does not manage it, and indexOf
  // gives -1 for that.
  EXPECT_EQ(kept->indexOf(second), -1);
}

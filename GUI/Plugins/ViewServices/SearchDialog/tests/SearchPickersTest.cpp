// SearchPickersTest.cpp: the console picker base and the record-type and camera pickers, run modally
// from their forms in the search view's device directory.
#include "LMXBasicDialog.h"
#include "SearchSelectDialogs.h"
#include "SearchViewTestHost.h"
#include "System/GuiInputEvents.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// Records the keys posted to it.
class KeySink : public QObject {
 public:
  // Key presses end here: returning true stops them from reaching QObject::event, which gets the
  // events of other types. Both vectors grow by one entry per press, so entry i of `keys` and
  // entry i of `modifiers` belong to the same key.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(e);
      keys.push_back(key->key());
      modifiers.push_back(static_cast<int>(key->modifiers()));
      return true;
    }
    return QObject::event(e);
  }
  std::vector<int> keys;
  std::vector<int> modifiers;
};

// A failed assertion in SetUp is fatal for the test: gtest then skips the body, so the cases below
// may rely on a started host.
class SearchPickersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(searchtest::Start({})) << GuiTestHost::SkipReason().toStdString(); }
};

// The dialog's constructor wants a non-const unsigned char pointer. The result still points at the
// caller's own literal, so nothing may be written through it.
unsigned char* Name(const char* name) { return reinterpret_cast<unsigned char*>(const_cast<char*>(name)); }

// Walks the list from the top, so the rows come in ascending order whatever order they were
// selected in. With nothing selected the result is empty.
QList<int> SelectedRows(QListWidget* list) {
  QList<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows << i;
  return rows;
}

}  // namespace

TEST_F(SearchPickersTest, AFormThatDoesNotLoadShowsNothingAndAnswersCancel) {
  // The constructor does not report the missing form. It shows afterwards: Show answers 0, the
  // same as a cancelled dialog, and only the null dialogPtr tells the two apart.
  LMXBasicDialog dialog(nullptr, Name("NoSuchForm"), QStringLiteral("dui_searchtab"), QString());
  EXPECT_EQ(dialog.Show(), 0);
  EXPECT_EQ(dialog.dialogPtr(), nullptr);
}

TEST_F(SearchPickersTest, OkAndF3AnswerOneEveryOtherWayOfClosingZero) {
  enum How { kOkClick, kF3, kCancelClick, kF4, kReject, kKeypadEnterOnOk };
  const struct {
    How how;
    int result;
  } kCases[] = {{kOkClick, 1}, {kF3, 1}, {kCancelClick, 0}, {kF4, 0}, {kReject, 0}, {kKeypadEnterOnOk, 1}};
  // Dialog and types are made afresh for each way of closing, so no case starts from a selection
  // or a result that an earlier one left.
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.how));
    SearchTypeSelectDialog dialog(nullptr);
    TypeSearchParameters types;
    dialog.SetTypes(&types);
    // Must come before Show: Show returns only once the dialog has closed, so the closing action
    // has to be in place by then. The dialog is asked for through a lambda because its pointer is
    // not yet there when this line runs.
    searchtest::WhenShown(
        [&] { return dialog.dialogPtr(); },
        [&] {
          QPushButton* ok = dialog.getButtonPtr("okButton");
          // The key events may live on the stack because they are handed straight to eventFilter.
          // An event that is posted instead would have to be allocated, since Qt deletes it after
          // delivery.
          QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
          QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
          switch (c.how) {
            case kOkClick:
              ok->click();
              break;
            case kF3:
              // The list is passed as the watched object, as if the key had been pressed while it
              // had the focus. True means that the key was used up and does not reach the list.
              EXPECT_TRUE(dialog.eventFilter(dialog.List(), &f3));
              break;
            case kCancelClick:
              dialog.getButtonPtr("cancelButton")->click();
              break;
            case kF4:
              EXPECT_TRUE(dialog.eventFilter(dialog.List(), &f4));
              break;
            case kReject:
              dialog.dialogPtr()->reject();
              break;
            case kKeypadEnterOnOk:
              // The click is animated: the dialog closes a moment later.
              EXPECT_TRUE(dialog.eventFilter(ok, &enter));
              // Events have to keep running for the animated click to finish. Leaving the action
              // earlier would leave open whether the click itself closed the dialog; the 5 bounds
              // the wait.
              EXPECT_TRUE(searchtest::Spin([&] { return !dialog.dialogPtr()->isVisible(); }, 5));
              break;
          }
        });
    EXPECT_EQ(dialog.Show(), c.result);
  }
}

// No dialog is shown here, so a form that does not load is enough: the case calls the filter
// directly and looks at what it answers and what it posts to the watched object.
TEST_F(SearchPickersTest, KeypadKeysAndTheDialsBecomePlainArrowsReturnIsLeftAlone) {
  LMXBasicDialog dialog(nullptr, Name("NoSuchForm"), QString(), QString());
  KeySink sink;
  const struct {
    const char* what;
    // A factory instead of a ready event, so that the loop makes one event per case and its
    // unique_ptr deletes it.
    std::function<QEvent*()> make;
    // Kept apart from `posted` because the two can differ: a dial at 0 is consumed but posts
    // nothing, while Return is not consumed and posts nothing either.
    bool consumed;
    std::vector<int> posted;
  } kCases[] = {
      {"plus",
       [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier); },
       true,
       {Qt::Key_Up}},
      {"minus",
       [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier); },
       true,
       {Qt::Key_Down}},
      {"jog back", [] { return new CKBOneAxisEvent(-2, CKBOneAxisEvent::Jog, 0); }, true, {Qt::Key_Up}},
      {"jog on", [] { return new CKBOneAxisEvent(3, CKBOneAxisEvent::Jog, 0); }, true, {Qt::Key_Down}},
      {"jog still", [] { return new CKBOneAxisEvent(0, CKBOneAxisEvent::Jog, 0); }, true, {}},
      {"shuttle back",
       [] { return new CKBOneAxisEvent(-1, CKBOneAxisEvent::Shuttle, 0); },
       true,
       {Qt::Key_Left}},
      {"twist on", [] { return new CKBOneAxisEvent(1, CKBOneAxisEvent::Twist, 0); }, true, {Qt::Key_Right}},
      {"shuttle still", [] { return new CKBOneAxisEvent(0, CKBOneAxisEvent::Shuttle, 0); }, true, {}},
      {"return", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier); }, false, {}},
      {"keypad enter off a button",
       [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier); },
       false,
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The sink is shared by the cases, so the keys of the previous one must go first.
    sink.keys.clear();
    sink.modifiers.clear();
    std::unique_ptr<QEvent> event(c.make());
    // The filter answers at once, but the arrow is only posted and reaches the sink when the
    // posted events run. The size of a step does not count, only its sign: a jog of 3 gives one
    // Key_Down, a jog of -2 one Key_Up.
    EXPECT_EQ(dialog.eventFilter(&sink, event.get()), c.consumed);
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(sink.keys, c.posted);
    // The arrows must carry no modifier, not even the keypad one. Where nothing was posted this
    // loop does not run.
    for (int modifier : sink.modifiers) EXPECT_EQ(modifier, 0);
  }
  // A shuttle step is never a jog, nor a jog a shuttle step.
  CKBOneAxisEvent shuttle(1, CKBOneAxisEvent::Shuttle, 0);
  CKBOneAxisEvent jog(1, CKBOneAxisEvent::Jog, 0);
  // The handlers are called past the filter, each with the other dial's event. Both must decline
  // by themselves, as must handlePlus without a target.
  EXPECT_FALSE(dialog.handleJog(&sink, &shuttle));
  EXPECT_FALSE(dialog.handleShuttle(&sink, &jog));
  EXPECT_FALSE(dialog.handlePlus(nullptr));
  GuiTestHost::RunPostedEvents();
}

TEST_F(SearchPickersTest, TheTypeRowsStandForFixedTypesAndEveryChangeIsWrittenAtOnce) {
  TypeSearchParameters types;
  // Filled by position: the sixth value is the one set. It appears as row 0, so the order of the
  // rows is not the order of the members.
  types = TypeSearchParameters{false, false, false, false, false, true, false};
  SearchTypeSelectDialog dialog(nullptr);
  dialog.SetTypes(&types);
  QList<int> shown;
  QList<QString> texts;
  bool motionWhileOpen = false;
  searchtest::WhenShown([&] { return dialog.dialogPtr(); },
                        [&] {
                          // Taken before anything is touched, so it shows what the dialog made of
                          // the types it was given.
                          shown = SelectedRows(dialog.List());
                          dialog.List()->item(2)->setSelected(true);
                          // Copied while the dialog is still open: the value after Show could not
                          // tell an immediate write from one made on closing.
                          motionWhileOpen = types.motion;
                          // Keypad Enter toggles the current row: off for "locked".
                          dialog.List()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
                          // NoUpdate above moved the current row without touching the selection,
                          // so row 0 is still selected and Enter turns it off. That leaves row 2
                          // alone, hence one text, "Motion".
                          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
                          EXPECT_TRUE(dialog.eventFilter(dialog.List(), &enter));
                          dialog.getSelectedTypes(texts);
                          dialog.getButtonPtr("cancelButton")->click();
                        });
  EXPECT_EQ(dialog.Show(), 0);
  EXPECT_EQ(shown, QList<int>{0}) << "only the locked row";
  EXPECT_TRUE(motionWhileOpen);
  EXPECT_TRUE(types.motion) << "Cancel keeps what was changed";
  EXPECT_FALSE(types.locked);
  EXPECT_FALSE(types.continuous);
  // Asked after the dialog has closed: the count still has to be there for the caller.
  EXPECT_EQ(dialog.getNumSelectedTypes(), 1);
  EXPECT_EQ(texts, QList<QString>{QStringLiteral("Motion")});
}

TEST_F(SearchPickersTest, TheCameraRowsFollowTheNamesWithAParameter) {
  CameraSearchParameter gate;
  gate.search = true;
  CameraSearchParameter dock;
  QStringList names{QStringLiteral("Dock"), QStringLiteral("Gate"), QStringLiteral("Yard")};
  QStringList uids{QStringLiteral("uuid:dock"), QStringLiteral("uuid:gate"), QStringLiteral("uuid:yard")};
  // Keyed by uid, while names and uids belong together by index. The map holds pointers to the two
  // parameters above, which outlive the dialog because they are declared before it.
  QMap<QString, CameraSearchParameter*> map{{QStringLiteral("uuid:dock"), &dock},
                                            {QStringLiteral("uuid:gate"), &gate}};
  SearchCameraSelectDialog dialog(nullptr);
  dialog.SetCameras(&names, &uids, &map);
  QStringList rows;
  QList<int> selected;
  // -2 is no answer that the case expects (a row or -1), so an action that did not run would be
  // noticed.
  int one = -2;
  int two = -2;
  int none = -2;
  searchtest::WhenShown([&] { return dialog.dialogPtr(); },
                        [&] {
                          for (int i = 0; i < dialog.List()->count(); ++i)
                            rows << dialog.List()->item(i)->text();
                          selected = SelectedRows(dialog.List());
                          // Only "Gate" has `search` set, so row 1 is the single selection and the
                          // answer is 1. With row 0 added there are two and the answer is -1, the
                          // same as for none.
                          one = dialog.getSelectedCamera();
                          dialog.List()->item(0)->setSelected(true);
                          two = dialog.getSelectedCamera();
                          dialog.List()->clearSelection();
                          none = dialog.getSelectedCamera();
                          dialog.List()->item(0)->setSelected(true);
                          dialog.getButtonPtr("okButton")->click();
                        });
  EXPECT_EQ(dialog.Show(), 1);
  // Yard has no parameter: no row.
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Dock"), QStringLiteral("Gate")}));
  EXPECT_EQ(selected, QList<int>{1});
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, -1);
  EXPECT_EQ(none, -1);
  // The selection reached the caller's own structs through the map's pointers. Row 0 was the last
  // one selected, so "Dock" is now on and "Gate" is off again, not merely left as it was.
  EXPECT_TRUE(dock.search);
  EXPECT_FALSE(gate.search);
}

TEST_F(SearchPickersTest, AMissingContainerLeavesTheListAsTheFormGaveIt) {
  CameraSearchParameter gate;
  QStringList names{QStringLiteral("Gate")};
  QStringList uids{QStringLiteral("uuid:gate")};
  QMap<QString, CameraSearchParameter*> map{{QStringLiteral("uuid:gate"), &gate}};
  // Exactly one of the three containers is null in each pass; the other two are complete, so a row
  // for "Gate" would show that the missing one was not noticed.
  for (int missing = 0; missing < 3; ++missing) {
    SCOPED_TRACE(missing);
    SearchCameraSelectDialog dialog(nullptr);
    dialog.SetCameras(missing == 0 ? nullptr : &names, missing == 1 ? nullptr : &uids,
                      missing == 2 ? nullptr : &map);
    // Starts at -1 so that the 0 expected below must come from a list that was really read.
    int count = -1;
    searchtest::WhenShown([&] { return dialog.dialogPtr(); }, [&] { count = dialog.List()->count(); });
    EXPECT_EQ(dialog.Show(), 0);
    EXPECT_EQ(count, 0);
  }
}

TEST_F(SearchPickersTest, ThePickersLightOkCancelEnterPlusAndMinus) {
  SearchCameraSelectDialog dialog(nullptr);
  // Empties the record first, so that what is heard afterwards stems from showing the picker.
  GuiTestHost::TakeEvents();
  QStringList heard;
  // Taken while the dialog is open, before closing it can add events of its own.
  searchtest::WhenShown([&] { return dialog.dialogPtr(); }, [&] { heard = GuiTestHost::TakeEvents(); });
  dialog.Show();
  // Other kinds of events are filtered out first. Then the first five are compared in order, the
  // template first and Apply last; later ones are not looked at.
  EXPECT_EQ(heard.filter(QStringLiteral("hid:")).mid(0, 5),
            (QStringList{QStringLiteral("hid:ApplyLightTemplate 14"),
                         QStringLiteral("hid:SetLightOn 1000005 7"), QStringLiteral("hid:SetLightOn 2b 7"),
                         QStringLiteral("hid:SetLightOn 2d 7"), QStringLiteral("hid:Apply")}));
}

// ScriptPicker.cpp: the script selection dialog: its run, its form, its buttons, keys and lights.
#include "ScriptPicker.h"

#include "DUIList.h"
#include "PickerForm.h"
#include "System/ConsolePlugins.h"
#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/FileDialogHelper.h"
#include "System/GuiScriptManagerAg.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstring>

// Runs the modal choice of one script, from building the form to handing the caller a file and an
// id. Initialize builds the form on first use, fills the list, waits in exec() and returns
// m_nExit: 0 when dismissed, 1 for OK, 2 for halt. Mouse clicks and the keys F2 to F4 end in the
// same slots, which set m_nExit and hide the dialog, and hiding ends exec(). Selecting a row sets
// m_pCurItem, the checked script that the buttons and SaveResults read, so it must not outlive the
// rows of the list.
ZT_GUI_PLUGIN_ENTRY(CScriptPicker)

namespace {

constexpr const char* kScriptUI = "fDUI_ExecuteScript";
constexpr const char* kScriptDlg = "ScriptSelectionDlg";
constexpr const char* kIcon = "Packages/Resources/AppIcon.png";
const QColor kWhite(255, 255, 255);

QString Tr(IZtUIBase* base, const char* key) {
  return base->SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

// Sets the colour for all three groups, so the text looks the same when the widget is disabled or
// its window inactive. Null is accepted because a label missing from the form leaves its pointer
// null.
void SetTextColor(QWidget* widget, const QColor& colour) {
  if (widget == nullptr) return;
  QPalette p = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::WindowText, colour);
  widget->setPalette(p);
}

}  // namespace

CScriptPicker::~CScriptPicker() {
  if (m_RefreshTimer != nullptr) {
    m_RefreshTimer->stop();
    delete m_RefreshTimer;
    m_RefreshTimer = nullptr;
  }
  // When a parent has already deleted the dialog, the QPointer is null and this delete does
  // nothing.
  delete m_pScriptDlg;
}

int CScriptPicker::Initialize(QWidget* /*pParent*/, QString* strScriptFile, QString* strScriptUID,
                              bool bExecuteScript) {
  // Override cursors form a stack, so this push needs exactly one pop on each path: before exec(),
  // so that the user works with the normal cursor, or in the branch where the form could not be
  // built.
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // The object is used for further runs, and a dismissed dialog sets no code of its own. Without
  // this reset it would return the code of the run before.
  m_nExit = 0;
  if (m_pScriptDlg == nullptr) BuildDialog();
  if (m_pScriptDlg != nullptr) {
    InitContols(*strScriptFile, *strScriptUID, bExecuteScript);
    QApplication::restoreOverrideCursor();
    // With an empty list the dialog is not opened: the user gets a message instead and the result
    // stays 0.
    if (m_pScriptLV != nullptr && m_pScriptLV->topLevelItemCount() > 0) {
      if (bExecuteScript) {
        if (m_strExecuteTr.isEmpty()) m_strExecuteTr = Tr(this, "EXECUTE_SCRIPT");
        if (m_pOKButtonLabel != nullptr) m_pOKButtonLabel->setText(m_strExecuteTr);
        if (m_pHaltBtn != nullptr) m_pHaltBtn->setEnabled(false);
      } else {
        if (m_pHaltBtn != nullptr) m_pHaltBtn->setEnabled(false);
        if (m_pOKButtonLabel != nullptr) m_pOKButtonLabel->setText(m_strOKTr);
      }
      if (m_pHaltBtnLabel != nullptr) m_pHaltBtnLabel->show();
      m_pScriptDlg->exec();
      // After a dismissal the caller's two strings keep the values they came with. The results
      // must be read here, before the rows are cleared below.
      if (m_nExit > 0) SaveResults(strScriptFile, strScriptUID);
      if (!bExecuteScript) {
        m_pScriptLV->clear();
        // The checked row was deleted with the list's contents, so the pointer must be dropped
        // too.
        m_pCurItem = nullptr;
      }
    } else {
      if (m_strNoScriptsTr.isEmpty()) m_strNoScriptsTr = Tr(this, "ADMIN_NO_SCRIPTS");
      m_strScriptTitleTr = Tr(this, "RUN_SCRIPT_TITLE");
      DisplayTxtMessage(m_strNoScriptsTr);
    }
  } else {
    QApplication::restoreOverrideCursor();
  }
  if (m_RefreshTimer != nullptr) m_RefreshTimer->stop();
  UpdateStatus();
  TimeUpRefreshView();
  return m_nExit;
}

// Loads the form and wires up its parts. A part that the form lacks, or has with another type,
// stays null and its setup is skipped, which is why the other methods test these pointers before
// use. False means that no dialog exists, and Initialize then returns 0.
bool CScriptPicker::BuildDialog() {
  QWidget* widget = SlotLoadDialog(PickerFormFile(kScriptUI), nullptr, QString::fromLatin1(kScriptDlg),
                                   QStringLiteral("scriptSelectionDlg"), QString(), QString());
  m_pScriptDlg = qobject_cast<QDialog*>(widget);
  if (m_pScriptDlg == nullptr) {
    // A loaded widget that is no QDialog is still owned here; deleting null is harmless when the
    // load itself failed.
    delete widget;
    return false;
  }
  CUtility::ReparentDlg(nullptr, m_pScriptDlg, QString::fromLatin1(kIcon), true);
  // The filter goes on the dialog, its buttons and the list, so the function keys and the Shift
  // arrows work whichever of them has the focus.
  m_pScriptDlg->installEventFilter(this);
  auto child = [this](const char* name) {
    return SlotGetChildObject(m_pScriptDlg, QString::fromLatin1(name));
  };
  m_pOKButton = qobject_cast<QPushButton*>(child("okButton"));
  if (m_pOKButton != nullptr) {
    connect(m_pOKButton, &QPushButton::clicked, this, &CScriptPicker::OKButtonSlot);
    m_pOKButton->installEventFilter(this);
    m_pOKButton->setEnabled(false);
  }
  m_pCancelButton = qobject_cast<QPushButton*>(child("cancelButton"));
  if (m_pCancelButton != nullptr) {
    connect(m_pCancelButton, &QPushButton::clicked, this, &CScriptPicker::CancelButtonSlot);
    m_pCancelButton->installEventFilter(this);
  }
  m_pHaltBtn = qobject_cast<QPushButton*>(child("haltSelectionBtn"));
  if (m_pHaltBtn != nullptr) {
    connect(m_pHaltBtn, &QPushButton::clicked, this, &CScriptPicker::HaltButtonSlot);
    m_pHaltBtn->installEventFilter(this);
    m_pHaltBtn->setEnabled(false);
  }
  m_pListFrame = qobject_cast<QFrame*>(child("listFrame"));
  if (m_pListFrame != nullptr) {
    auto* layout = new QHBoxLayout(m_pListFrame);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* list = new CDUIList(m_pListFrame, nullptr);
    layout->addWidget(list);
    m_pScriptLV = list;
    m_pScriptLV->header()->hide();
    m_pScriptLV->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pScriptLV->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sorting stays on while rows are added, so their order follows the items' own comparison and
    // not the order of insertion.
    m_pScriptLV->setSortingEnabled(true);
    m_pScriptLV->sortByColumn(0, Qt::AscendingOrder);
    m_pScriptLV->installEventFilter(this);
    // The selection step first, then the description step.
    connect(m_pScriptLV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { ScriptLVSelected(item); });
    // ItemChanged calls ScriptLVSelected itself, so the selection step runs twice for one change.
    // It must therefore stay repeatable: the second pass unchecks and rechecks the same row.
    connect(m_pScriptLV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { ItemChanged(item); });
  }
  m_pDescriptionLabel = qobject_cast<QLabel*>(child("descriptionLabel"));
  SetTextColor(m_pDescriptionLabel, kWhite);
  m_pChildControls = CDUIWidgetMapper::GetUINavigationTable(m_pScriptDlg);
  if (m_pOKButton != nullptr) {
    m_pOKButton->setFocus();
    LMXStyle::setColor(m_pOKButton, m_pOKButton->backgroundRole(), CDUIList::kBackground);
  }
  m_pOKButtonLabel = qobject_cast<QLabel*>(child("okLabel"));
  if (m_pOKButtonLabel != nullptr) {
    // Keeps the form's own caption before a run in execute mode replaces it, so that a later run
    // outside that mode can put it back.
    m_strOKTr = m_pOKButtonLabel->text();
    SetTextColor(m_pOKButtonLabel, kWhite);
  }
  m_pHaltBtnLabel = qobject_cast<QLabel*>(child("haltLabel"));
  m_pScriptSelTx = qobject_cast<QLabel*>(child("scriptSelTx"));
  if (m_pScriptSelTx != nullptr) {
    SetTextColor(m_pScriptSelTx, kWhite);
    m_strNoSelectionTr = m_pScriptSelTx->text();
  }
  LMXStyle::setChildColorPalettes(m_pScriptDlg, 1);
  if (m_pScriptLV != nullptr) {
    LMXStyle::setColor(m_pScriptLV, QPalette::Base, LMXStyle::BackgroundColor);
    LMXStyle::setChildColor(m_pScriptLV, QPalette::Base, LMXStyle::BackgroundColor);
    LMXStyle::setColor(m_pScriptLV, QPalette::Text, kWhite);
  }
  LMXStyle::setColor(m_pScriptDlg, m_pScriptDlg->backgroundRole(), QColor());
  LMXStyle::roundCorners(m_pScriptDlg);
  LMXStyle::setWidgetOpacity(m_pScriptDlg, 0);
  return true;
}

// Makes a script row the checked one and sets the buttons to match. A row without children is
// taken for a script and cast unchecked, so the list must hold no childless row of another class.
// A folder row leaves the earlier check mark and m_pCurItem as they are.
void CScriptPicker::ScriptLVSelected(QTreeWidgetItem* pItem) {
  bool halt = false;
  bool ok = true;
  if (pItem != nullptr && pItem->childCount() == 0) {
    auto* row = static_cast<CCheckScriptTreeItem*>(pItem);
    // The old mark goes first because both may be the same row: the other order would leave a
    // reselected script unchecked.
    if (m_pCurItem != nullptr) m_pCurItem->setCheckState(0, Qt::Unchecked);
    row->setCheckState(0, Qt::Checked);
    m_pCurItem = row;
    if (m_pScriptSelTx != nullptr)
      m_pScriptSelTx->setText(
          LimitSelectionNameDisplay(CFileDialogHelper::GetBaseFileNameNoExt(row->GetScriptFile())));
    // Running instances decide between the two buttons: with two process ids halt is enabled and
    // OK disabled, with none it is the other way round.
    halt = row->GetPIDsListCount() > 0;
    ok = !halt;
  }
  if (m_pHaltBtn != nullptr) {
    m_pHaltBtn->setEnabled(halt);
    UpdateStatus();
    if (m_pOKButton != nullptr && !m_pHaltBtn->isHidden()) m_pOKButton->setEnabled(ok);
  }
}

void CScriptPicker::ItemChanged(QTreeWidgetItem* pItem) {
  // The current item becomes null when the list is cleared; there is nothing to describe then.
  if (pItem == nullptr) return;
  ScriptLVSelected(pItem);
  if (m_pDescriptionLabel != nullptr) {
    m_pDescriptionLabel->clear();
    m_pDescriptionLabel->setText(pItem->text(1));
    if (m_pHaltBtn != nullptr && !m_pHaltBtn->isEnabled() && m_pOKButton != nullptr)
      m_pOKButton->setEnabled(true);
  }
}

// Outside execute mode OK only closes the dialog with code 1, and the caller acts on the returned
// script. In execute mode the agent is asked to run it first. A missing agent or a logged
// CRkException still closes the dialog with code 1.
void CScriptPicker::OKButtonSlot() {
  if (m_bExecuteScript && m_pCurItem != nullptr && !m_pCurItem->GetScriptFile().isEmpty()) {
    try {
      // The reference is held to the end of this block, and the manager pointer taken from it is
      // used only within that time.
      CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_SCRIPTMANAGER_AGENT), 0);
      // A plug-in under the agent's name that is not the agent counts as no agent, here and below.
      IGuiScriptManagerAg* manager = AsScriptManagerAgent(agent.Raw());
      if (manager != nullptr) manager->ExecuteScript(m_pCurItem->GetScriptFile());
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  m_nExit = 1;
  HideDlg();
}

void CScriptPicker::HaltButtonSlot() {
  if (m_bExecuteScript && m_pCurItem != nullptr) {
    // No instance is left to stop, so the list is refreshed and the dialog stays open for another
    // choice.
    if (m_pCurItem->GetPIDsListCount() == 0) {
      TimeUpRefreshView();
      return;
    }
    // Takes the last process id: for "310" and "412" the index is 2 - 1 = 1, which gives 412.
    // SaveResults reads the same entry for code 2, so the two must stay in step.
    const unsigned pid = m_pCurItem->GetPIDsListAt(m_pCurItem->GetPIDsListCount() - 1).toUInt();
    if (!m_pCurItem->GetScriptFile().isEmpty()) {
      try {
        CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_SCRIPTMANAGER_AGENT), 0);
        IGuiScriptManagerAg* manager = AsScriptManagerAgent(agent.Raw());
        if (manager != nullptr) manager->HaltScriptSync(m_pCurItem->GetScriptFile(), static_cast<int>(pid));
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  m_nExit = 2;
  HideDlg();
}

// Leaves m_nExit at 0, by which Initialize knows not to write any results.
void CScriptPicker::CancelButtonSlot() { HideDlg(); }

void CScriptPicker::ClearButtonSlot() {
  if (m_pCurItem != nullptr) m_pCurItem->setCheckState(0, Qt::Unchecked);
  m_pCurItem = nullptr;
  if (m_pScriptSelTx != nullptr) m_pScriptSelTx->setText(m_strNoSelectionTr);
}

void CScriptPicker::ListViewHeaderDClicked(int /*section*/) {
  if (m_pScriptLV == nullptr) return;
  m_pScriptLV->repaint();
  m_pScriptLV->updateGeometry();
}

void CScriptPicker::HideDlg() {
  QWidget* main = CUtility::MainWidget();
  if (CDataStore::Instance()->GetPreferences()->IsDUIStyle() && main != nullptr) {
    main->activateWindow();
    main->setFocus();
  }
  if (m_pScriptDlg == nullptr) return;
  // The form is reused, so the old description would otherwise still stand there at the next
  // opening.
  if (m_pDescriptionLabel != nullptr) m_pDescriptionLabel->setText(QString());
  // Hiding a modal dialog ends its exec() loop; the widget itself is kept for the next run.
  m_pScriptDlg->hide();
}

void CScriptPicker::ShowDlg() {
  if (m_pScriptDlg == nullptr) return;
  CUtility::ResizeDlg(m_pScriptDlg);
  m_pScriptDlg->raise();
  m_pScriptDlg->show();
  m_pScriptDlg->activateWindow();
  if (m_pHaltBtn != nullptr) m_pHaltBtn->setEnabled(false);
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(false);
}

// Empties both strings first, so OK without a checked row returns code 1 with two empty strings.
// The id depends on the exit code: the script's own id after OK, but the process id of its last
// instance after halt.
void CScriptPicker::SaveResults(QString* strScriptFile, QString* strScriptID) {
  *strScriptFile = QString();
  *strScriptID = QString();
  if (m_pCurItem == nullptr) return;
  if (m_nExit == 2) {
    if (m_pCurItem->GetPIDsListCount() > 0)
      *strScriptID = m_pCurItem->GetPIDsListAt(m_pCurItem->GetPIDsListCount() - 1);
  } else {
    *strScriptID = m_pCurItem->GetScriptUID();
  }
  *strScriptFile = m_pCurItem->GetScriptFile();
}

void CScriptPicker::DisplayTxtMessage(QString strText, QWidget* pWidget) {
  m_strScriptTitleTr = Tr(this, "RUN_SCRIPT_TITLE");
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName("CDUIMessageBox", &p) != 1 || p == nullptr) return;
  auto* box = static_cast<CDUIMessageBox*>(p);
  box->SetParentWidget(pWidget);
  box->SetMessage(m_strScriptTitleTr, strText);
  // Gives back the reference that came with the creation by name; any early return added above
  // must do so as well.
  box->Release(-1);
}

// Needs no dialog. The answer is empty for an empty id, a missing agent, an id the agent does not
// know and a logged exception. Text that is no number is asked for as id 0.
QString CScriptPicker::GetScriptFileName(QString strScriptID) {
  if (strScriptID.isEmpty()) return QString();
  try {
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_SCRIPTMANAGER_AGENT), 0);
    IGuiScriptManagerAg* manager = AsScriptManagerAgent(agent.Raw());
    if (manager == nullptr) return QString();
    QString file;
    QString description;
    if (manager->QueryScriptsSync(strScriptID.toInt(), &file, &description))
      return CFileDialogHelper::GetBaseFileNameNoExt(file);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return QString();
}

// Shows on the keypad which function keys would act now: F2 for halt and F3 for OK while their
// buttons are enabled, F4 for cancel at all times. The groups are switched off first, so that no
// light of an earlier state remains.
void CScriptPicker::UpdateStatus() {
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName("HIDManager", &p) != 1 || p == nullptr) return;
  auto* hid = static_cast<HIDManager*>(p);
  try {
    hid->ApplyLightTemplate(Ostrel::JogPadOff);
    hid->ApplyLightTemplate(Ostrel::NumPadOff);
    hid->ApplyLightTemplate(Ostrel::JoyPadOff);
    if (m_pHaltBtn != nullptr && m_pHaltBtn->isEnabled()) hid->SetLightOn(Ostrel::Key_F2, 3, false);
    if (m_pOKButton != nullptr && m_pOKButton->isEnabled()) hid->SetLightOn(Ostrel::Key_F3, 2, false);
    hid->SetLightOn(Ostrel::Key_F4, 1, false);
    hid->SetDeviceBrightness(175, -1);
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Stands after the catch, so the reference is also given back when a CRkException cuts the light
  // calls short.
  hid->Release(-1);
}

// Focus changes update lights and navigation, then go on to filter(), whose answer counts. Shift
// with an arrow is answered here and goes no further. The function keys call the button slots
// directly and still pass through filter() afterwards.
bool CScriptPicker::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (!CUtility::IsRunning()) return false;
  const QEvent::Type type = pEvent->type();
  if (type == QEvent::FocusIn) {
    UpdateStatus();
    handleNavFocusIn(pObject);
    return filter(pObject, pEvent, true);
  }
  if (type == QEvent::FocusOut) {
    handleNavFocusOut(pObject);
    return filter(pObject, pEvent, true);
  }
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(pEvent);
    // Shift must be the only modifier: Ctrl+Shift+Left moves no focus. Shift+F3 does nothing here
    // either, as it enters the switch and finds no case.
    const bool shift = key->modifiers() == Qt::ShiftModifier;
    if (shift) {
      switch (key->key()) {
        case Qt::Key_Left:
          return handleNavLeft(pObject);
        case Qt::Key_Up:
          return handleNavUp(pObject);
        case Qt::Key_Right:
          return handleNavRight(pObject);
        case Qt::Key_Down:
          return handleNavDown(pObject);
        default:
          break;
      }
    } else if (key->key() == Qt::Key_F3) {
      if (m_pOKButton != nullptr && m_pOKButton->isEnabled()) {
        OKButtonSlot();
        // Blocks a repeated F3 until a selection enables the button again.
        m_pOKButton->setEnabled(false);
      }
    } else if (key->key() == Qt::Key_F4) {
      CancelButtonSlot();
    } else if (key->key() == Qt::Key_F2) {
      if (m_pHaltBtn != nullptr && m_pHaltBtn->isEnabled()) {
        HaltButtonSlot();
        m_pHaltBtn->setEnabled(false);
      }
    }
  }
  return filter(pObject, pEvent, true);
}

// The class name must match exactly, so a subclass with its own meta-object does not count as a
// push button. Focus on anything else, such as the list, starts the refresh timer with its period
// of 15000 ms, or restarts the period if it is running.
bool CScriptPicker::handleNavFocusIn(QObject* pObject) {
  if (std::strcmp(pObject->metaObject()->className(), "QPushButton") == 0)
    TooglePushButtonFocus(static_cast<QPushButton*>(pObject));
  else if (m_RefreshTimer != nullptr)
    m_RefreshTimer->start(kRefreshMs);
  return false;
}

// Counterpart of handleNavFocusIn: going from the list to a button stops the timer, and the
// button's focus does not start it again.
bool CScriptPicker::handleNavFocusOut(QObject* pObject) {
  if (std::strcmp(pObject->metaObject()->className(), "QPushButton") == 0)
    TooglePushButtonFocus(static_cast<QPushButton*>(pObject));
  else if (m_RefreshTimer != nullptr)
    m_RefreshTimer->stop();
  return false;
}

namespace {
// Shared by the four arrow handlers, which differ only in the search they pass. With no neighbour
// in that direction the focus stays put, yet the answer is still true, so the key does not reach
// the list and change its row.
template <class Find>
bool Move(QDialog* dialog, QObject* object, const ZtPtrList<QWidget>& table, Find find) {
  if (QWidget* next = find(dialog, object, table)) next->setFocus();
  return true;
}
}  // namespace

bool CScriptPicker::handleNavLeft(QObject* pObject) {
  return Move(m_pScriptDlg, pObject, m_pChildControls, &CDUIWidgetMapper::FindLeftWidget);
}
bool CScriptPicker::handleNavRight(QObject* pObject) {
  return Move(m_pScriptDlg, pObject, m_pChildControls, &CDUIWidgetMapper::FindRightWidget);
}
bool CScriptPicker::handleNavUp(QObject* pObject) {
  return Move(m_pScriptDlg, pObject, m_pChildControls, &CDUIWidgetMapper::FindTopWidget);
}
bool CScriptPicker::handleNavDown(QObject* pObject) {
  return Move(m_pScriptDlg, pObject, m_pChildControls, &CDUIWidgetMapper::FindBottomWidget);
}

// DUIInformationBarPlugin.cpp: the information bar.
#include "DUIInformationBarPlugin.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MonitorDisplay.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"

#include <QBrush>
#include <QDebug>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>

const char* const CDUIInformationBarPlugin::m_strDUIInformationBarUI = "DUI_InformationBar.ui";
const char* const CDUIInformationBarPlugin::m_strDUIInformationBarName = "DuiInformationBar";
const char* const CDUIInformationBarPlugin::m_strInfoFrame = "infoFrame";
const char* const CDUIInformationBarPlugin::m_strTemplatesBase =
    "Packages/Resources/DUI/InfoBarTemplates.xml";

namespace {
const char* const kAppIcon = "Packages/Resources/AppIcon.png";
const int kInitialOffset = 120;
const int kRowsPerColumn = 3;
const int kIconWidth = 38;

// The attribute `attribute` of the element `tag` within `hint`; false when either is missing.
bool HintAttribute(IZtXmlParser* parser, const QDomElement& hint, const char* tag, const char* attribute,
                   QString* value) {
  QDomElement element;
  if (parser->FindElement(QString::fromLatin1(tag), hint, element, 1, 1) == 0) return false;
  if (!element.hasAttribute(QString::fromLatin1(attribute))) return false;
  *value = parser->GetAttribute(element, QString::fromLatin1(attribute));
  return true;
}
}  // namespace

CDUIInformationBarPlugin::~CDUIInformationBarPlugin() {
  ClearInfoBar();
  delete m_pInfoGrid;
  m_pInfoGrid = nullptr;
  // The bar has no parent; left behind, every new instance of the plug-in would add another.
  delete m_pInfoBar.data();
}

int CDUIInformationBarPlugin::BottomOffset(int displayType, int overscan) {
  const auto o = static_cast<float>(overscan);
  if (displayType == 1) return static_cast<int>(static_cast<double>(o) / 100.0 * 480.0 * 0.5) + 105;
  if (displayType == 2) return static_cast<int>(static_cast<double>(o) / 100.0 * 576.0 * 0.5) + 105;
  return kInitialOffset;
}

QString CDUIInformationBarPlugin::TemplateFile(const QString& language) {
  // The language becomes part of a path: only a language code may.
  static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?$"));
  const QString base = QString::fromLatin1(m_strTemplatesBase);
  if (language.isEmpty()) return base + QStringLiteral(".xml");
  if (!code.match(language).hasMatch()) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("information bar: the user language is no language code; its templates are not used"),
        1);
    return base + QStringLiteral(".xml");
  }
  return base + QLatin1Char('_') + language + QStringLiteral(".xml");
}

void CDUIInformationBarPlugin::Place(int bottomOffset) {
  if (m_pInfoBar == nullptr) return;
  const int width = m_pInfoBar->width();
  m_pInfoBar->setParent(nullptr, Qt::FramelessWindowHint);
  const QRect screen = CMonitorDisplay::GetScreenRect(0);
  m_pInfoBar->move((screen.left() + screen.right()) / 2 - width / 2, screen.bottom() - bottomOffset);
}

void CDUIInformationBarPlugin::Initialize(QWidget* /*pMainWidget*/, QWidget* /*pTabWidget*/) {
  qDebug("CDUIInformationBar::InitPlugin ENTER");
  if (m_pInfoBar != nullptr) return;
  QWidget* form = SlotLoadDialog(QString::fromLatin1(m_strDUIInformationBarUI), nullptr,
                                 QString::fromLatin1(m_strDUIInformationBarName),
                                 QStringLiteral("dui_informationbar"), QString(), QString());
  auto* dialog = qobject_cast<QDialog*>(form);
  if (dialog == nullptr) {
    delete form;
    return;
  }
  m_pInfoBar = dialog;
  CUtility::ReparentDlg(nullptr, dialog, QString::fromLatin1(kAppIcon), true);
  Place(kInitialOffset);
  m_pInfoFrame = qobject_cast<QFrame*>(SlotGetChildObject(dialog, QString::fromLatin1(m_strInfoFrame)));
  if (m_pInfoFrame != nullptr) {
    m_pInfoGrid =
        new QGridLayout(m_pInfoFrame);  // NOLINT(cppcoreguidelines-owning-memory): deleted by the plug-in
    m_pInfoGrid->setContentsMargins(0, 0, 0, 0);
  }
  dialog->setFocusPolicy(Qt::NoFocus);
  HideDlg();
  qDebug("CDUIInformationBar::InitPlugin EXIT");
}

void CDUIInformationBarPlugin::ShowDlg() {
  if (m_pInfoBar == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  const int offset = BottomOffset(store->GetVideoOutputFormat(), store->GetOverscan());
  // The hints decide the size, and the size the place. The hint frame's own layout tells the bar of
  // its new hints only when the event loop turns: it is brought up to date here.
  if (m_pInfoGrid != nullptr) m_pInfoGrid->activate();
  m_pInfoBar->adjustSize();
  CUtility::ReparentDlg(nullptr, m_pInfoBar, QString::fromLatin1(kAppIcon), true);
  Place(offset);
  QPalette palette = m_pInfoBar->palette();
  palette.setBrush(m_pInfoBar->backgroundRole(), QBrush(QPixmap()));
  m_pInfoBar->setPalette(palette);
  duiAddBackground(m_pInfoBar);
  m_pInfoBar->raise();
  m_pInfoBar->show();
}

void CDUIInformationBarPlugin::HideDlg() {
  if (m_pInfoBar != nullptr) m_pInfoBar->hide();
}

void CDUIInformationBarPlugin::ToggleVisibility() {
  if (m_pInfoBar == nullptr) return;
  if (m_pInfoBar->isVisible()) {
    HideDlg();
  } else {
    ShowDlg();
  }
}

bool CDUIInformationBarPlugin::IsShowing() { return m_pInfoBar != nullptr && m_pInfoBar->isVisible(); }

void CDUIInformationBarPlugin::ClearInfoBar() {
  if (m_pInfoGrid != nullptr) {
    const QList<QHBoxLayout*> boxes = m_pInfoGrid->findChildren<QHBoxLayout*>();
    for (QHBoxLayout* box : boxes) {
      m_pInfoGrid->removeItem(box);
      delete box;
    }
  }
  if (m_pInfoFrame != nullptr) {
    QList<QPointer<QLabel>> labels;
    for (QLabel* label : m_pInfoFrame->findChildren<QLabel*>()) labels.append(label);
    // Deleting a child takes it from its parent: made a window first, each would cost a window's
    // set-up for nothing. A label inside another goes with that one.
    for (const QPointer<QLabel>& label : labels) delete label.data();
  }
}

const QPalette& CDUIInformationBarPlugin::ConsolePalette() {
  if (!m_bConsolePaletteMade) {
    m_consolePalette = LMXStyle::ColorPalette(LMXStyle::Translucent);
    m_bConsolePaletteMade = true;
  }
  return m_consolePalette;
}

void CDUIInformationBarPlugin::ApplyInfoTemplate(QString InfoTemplate) {
  if (!m_InfoBarMutex.tryLock()) return;
  CZtAutoRef<IZtXmlParser> parser;
  CFactory::Instance()->GetPlugin("XMLParser", &parser.Raw());
  try {
    if (!m_strTemplates.contains(QLatin1Char('_'))) {
      m_strTemplates = TemplateFile(CDataStore::Instance()->GetPreferences()->GetUserLanguage());
    }
    ClearInfoBar();
    ZtDomRoot root;
    IZtXmlParser* xml = parser.Raw();
    QDomElement current;
    // A template that is not there leaves the bar cleared rather than showing another one's hints.
    if (xml != nullptr && xml->LoadFileRoot(m_strTemplates, root) &&
        xml->FindElement(InfoTemplate, root, current, 1, 1) != 0) {
      int row = 0;
      int column = 0;
      for (;;) {
        QDomElement hint;
        if (xml->FindElement(QStringLiteral("Label"), current, hint, 1, 1) == 0) break;
        current = hint;
        QHBoxLayout* box = nullptr;
        if (m_pInfoGrid != nullptr) {
          // In the grid from the start: a label added to a box of no widget yet would be shown only
          // once the event loop turns, and the bar would be sized without it.
          box = new QHBoxLayout();  // NOLINT(cppcoreguidelines-owning-memory): the grid owns it
          box->setSpacing(1);
          box->setContentsMargins(0, 0, 0, 0);
          m_pInfoGrid->addLayout(box, row, column, 1, 1);
        }
        QLabel* icon = nullptr;
        QLabel* text = nullptr;
        QString value;
        if (HintAttribute(xml, current, "Icon", "bitmap", &value) && m_pInfoFrame != nullptr) {
          icon = new QLabel(m_pInfoFrame);  // NOLINT(cppcoreguidelines-owning-memory): the frame owns it
          // From the process's pixmap cache: the same few icons come back with every template.
          QPixmap pixmap;
          if (!getPixmap(value, pixmap)) pixmap = QPixmap();
          icon->setPixmap(pixmap);
          icon->setPalette(ConsolePalette());
          icon->setMaximumWidth(kIconWidth);
          icon->setLineWidth(0);
        }
        if (HintAttribute(xml, current, "Info", "text", &value) && m_pInfoFrame != nullptr) {
          text =
              new QLabel(value, m_pInfoFrame);  // NOLINT(cppcoreguidelines-owning-memory): the frame owns it
          // Made once: every hint of every template has the same look. Its white text is the console
          // palette's, which the label gets below.
          if (!m_bTextFontMade) {
            m_textFont = QFont(QStringLiteral("Univers Condensed"), 11, QFont::Bold, false);
            m_bTextFontMade = true;
          }
          text->setPalette(ConsolePalette());
          text->setAlignment(Qt::AlignLeft);
          text->setFont(m_textFont);
          text->setLineWidth(0);
        }
        if (box != nullptr) {
          if (icon != nullptr) box->addWidget(icon, 0);
          if (text != nullptr) box->addWidget(text, 0);
        }
        if (icon != nullptr) icon->show();
        if (text != nullptr) text->show();
        if (box != nullptr && ++row == kRowsPerColumn) {
          row = 0;
          ++column;
        }
        const QDomNode next = xml->NextSibling(current);
        if (next.isNull() || !next.isElement()) break;
        current = next.toElement();
      }
    }
    // The form's own widgets keep the console palette once given, and a new hint's labels got it as
    // they were made: a pass over every widget at each template would only give it again.
    if (m_pInfoBar != nullptr && !m_bFormLookGiven) {
      LMXStyle::setChildColorPalettes(m_pInfoBar, LMXStyle::Translucent);
      m_bFormLookGiven = true;
    }
  } catch (const CRkException& e) {
    qDebug("info bar broken");
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_InfoBarMutex.unlock();
}

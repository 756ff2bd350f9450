// ConsoleTextsTest.cpp: no text key, form placeholder or message number reaches the operator's screen.
//
// The check reads the trees the install rules copy from (GUI/Core/device, the export formats'
// texts, Messages/) and the sources and forms of the tree, so it needs no installed console.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString Root() { return QStringLiteral(ZT_SOURCE_ROOT); }

QString ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// The files below `dirs` (relative to the root) whose names end in one of `suffixes`; the tests'
// own trees and their fixtures are no part of what the console shows.
QStringList Files(const QStringList& dirs, const QStringList& suffixes) {
  QStringList out;
  for (const QString& dir : dirs) {
    QDirIterator it(Root() + QLatin1Char('/') + dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString rel = path.mid(Root().size() + 1);
      if (rel.contains(QLatin1String("/tests/"))) continue;
      for (const QString& suffix : suffixes) {
        if (rel.endsWith(suffix)) {
          out << rel;
          break;
        }
      }
    }
  }
  out.sort();
  return out;
}

// The code with every comment blanked out (line breaks kept); literals stay whole, so a "//" or
// "/*" inside a string is not taken for a comment.
QString StripComments(const QString& code) {
  QString out = code;
  const qsizetype n = code.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = code[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      for (++i; i < n && code[i] != c && code[i] != QLatin1Char('\n'); ++i) {
        if (code[i] == QLatin1Char('\\')) ++i;
      }
      ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && code[i + 1] == QLatin1Char('/')) {
      for (; i < n && code[i] != QLatin1Char('\n'); ++i) out[i] = QLatin1Char(' ');
    } else if (c == QLatin1Char('/') && i + 1 < n && code[i + 1] == QLatin1Char('*')) {
      const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
      const qsizetype stop = end < 0 ? n : end + 2;
      for (; i < stop; ++i) {
        if (out[i] != QLatin1Char('\n')) out[i] = QLatin1Char(' ');
      }
    } else {
      ++i;
    }
  }
  return out;
}

bool IsKeyShaped(const QString& text) {
  static const QRegularExpression kKey(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$"));
  return kKey.match(text).hasMatch();
}

// The string literals of `code` outside its comments, their escapes left as written.
QStringList Literals(const QString& code) {
  const QString text = StripComments(code);
  QStringList out;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('"') && c != QLatin1Char('\'')) continue;
    const qsizetype start = i + 1;
    for (++i; i < n && text[i] != c && text[i] != QLatin1Char('\n'); ++i) {
      if (text[i] == QLatin1Char('\\')) ++i;
    }
    if (c == QLatin1Char('"')) out << text.mid(start, i - start);
  }
  return out;
}

// The literals of `code` that have the shape of a text key, each once.
QStringList KeyLiterals(const QString& code) {
  QStringList keys;
  for (const QString& text : Literals(code)) {
    if (IsKeyShaped(text) && !keys.contains(text)) keys << text;
  }
  return keys;
}

// Key-shaped literals the console's code holds that are not text keys: the names of environment
// variables, settings, device attributes and kinds, and of the commands of the keyboard's table.
bool IsNoTextKey(const QString& text) {
  static const QStringList kPrefixes = {QStringLiteral("VARNO_"), QStringLiteral("ZT_"),
                                        QStringLiteral("QT_"), QStringLiteral("XDG_"),
                                        QStringLiteral("GUIENGINE_")};
  for (const QString& prefix : kPrefixes) {
    if (text.startsWith(prefix)) return true;
  }
  static const QSet<QString> kNames = {
      // Environment variables and system configuration keys.
      QStringLiteral("DUI_DEVEL"), QStringLiteral("IP_CAMERA_CONFIG_SCRIPT"),
      QStringLiteral("LMX_BURN_SCRIPT"), QStringLiteral("LMX_EXPORT_MARKER_DIR"),
      QStringLiteral("LMX_EXPORT_TEMP_DIR"), QStringLiteral("DVR_CONFIG_MODE"),
      QStringLiteral("OSTREL_ENABLED"), QStringLiteral("IMAGE_VERSION"), QStringLiteral("BASE_VERSION"),
      QStringLiteral("SYS_CFG_RC_BANDWIDTH"), QStringLiteral("SEQUENCE_PATH"),
      QStringLiteral("SEQUENCE_CLIENT"), QStringLiteral("REMOTE_UI"),
      // The environment variable that names the progress queue to the burn script.
      QStringLiteral("LMX_BURN_QUEUE_ID"),
      // Device attributes and the device kinds of the device types' table.
      QStringLiteral("DVR_AVAILABLE_IP"), QStringLiteral("ALARM_ARRAY"),
      QStringLiteral("VIRTUAL_ALARM_ARRAY"), QStringLiteral("VIDEO_DEVICE"),
      QStringLiteral("TRANSCODER_DEVICE"), QStringLiteral("GATEWAY_DEVICE"), QStringLiteral("RELAY_ARRAY"),
      // A step's name in the export's trace, and the fallback of a message missing from the GUI's
      // message catalogue (which its own test guards).
      QStringLiteral("RELOAD_CANCEL"), QStringLiteral("UNABLE_TO_DELETE_DEVICE_1"),
      // Commands of the main view's keyboard table.
      QStringLiteral("SET_MONITOR_LAYOUT"), QStringLiteral("SET_ACTIVE_CHANNEL"),
      QStringLiteral("SET_MONITOR_CONFIG"), QStringLiteral("SET_CHANNEL_CONFIG"),
      QStringLiteral("CLEAR_ALERT"), QStringLiteral("SET_VOLUME"), QStringLiteral("FRAME_REV"),
      QStringLiteral("FRAME_FWD"), QStringLiteral("SEEK_EVENT"), QStringLiteral("SHIFT_ZOOM"),
      QStringLiteral("RESET_MONITOR_CONFIG"), QStringLiteral("CAMERA_MENU")};
  return kNames.contains(text);
}

// Every element of the text catalogues `files` with a non-empty "text" attribute, by its name.
QSet<QString> CatalogueKeys(const QStringList& files) {
  QSet<QString> keys;
  for (const QString& rel : files) {
    QXmlStreamReader xml(ReadAll(Root() + QLatin1Char('/') + rel));
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (!xml.attributes().value(QLatin1String("text")).isEmpty()) keys.insert(xml.name().toString());
    }
    EXPECT_FALSE(xml.hasError()) << rel.toStdString() << ": " << xml.errorString().toStdString();
  }
  return keys;
}

// The catalogues the console installs: its device directory's texts and the export formats' texts.
QStringList InstalledTextCatalogues() {
  QStringList files = Files({QStringLiteral("GUI/Core/device/Translations")}, {QStringLiteral(".xml")});
  files << QStringLiteral("GUI/Plugins/ViewServices/VideoExport/Data/FileFormatTxt_en.xml");
  return files;
}

// The export dialogs' own catalogue: only code that reads its texts through their translation base
// finds a key there; every other view looks in the shared catalogues alone.
const QString kExportCatalogue = QStringLiteral("GUI/Core/device/Translations/dui_export_en.xml");

bool ReadsExportTexts(const QString& code) { return code.contains(QLatin1String("\"System/ExportText.h\"")); }

// The numbers of the message catalogue file (Messages/<catalogue>.en_us); false without the file.
bool MessageIds(const QString& catalogue, QSet<unsigned>* ids) {
  QFile file(Root() + QStringLiteral("/Messages/") + catalogue + QStringLiteral(".en_us"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("identifier")) {
      bool ok = false;
      const unsigned id = xml.readElementText().trimmed().toUInt(&ok);
      if (ok) ids->insert(id);
    }
  }
  return !xml.hasError();
}

struct MessageUse {
  QString catalogue;  // as named in the code: a literal, or the constant it was resolved from
  unsigned id = 0;    // the catalogue's identifier: the low 24 bits of the message's number
  bool operator==(const MessageUse& o) const { return catalogue == o.catalogue && id == o.id; }
};

// The arguments of the call whose "(" is at `open`, split at the commas of its own level.
QStringList CallArguments(const QString& code, qsizetype open) {
  QStringList args;
  int depth = 0;
  QString current;
  for (qsizetype i = open + 1; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('"')) {
      const qsizetype start = i;
      for (++i; i < code.size() && code[i] != QLatin1Char('"'); ++i) {
        if (code[i] == QLatin1Char('\\')) ++i;
      }
      current += code.mid(start, i - start + 1);
      continue;
    }
    if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) ++depth;
    if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
      if (depth == 0) break;
      --depth;
    }
    if (c == QLatin1Char(',') && depth == 0) {
      args << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  args << current.trimmed();
  return args;
}

// The catalogue constants a file defines: `kName = "System/Msg..."` or `kName[] = "..."`.
QHash<QString, QString> CatalogueConstants(const QString& code) {
  static const QRegularExpression kDef(
      QStringLiteral("\\b(k[A-Za-z0-9_]*)\\s*(?:\\[\\s*\\])?\\s*=\\s*\"([A-Za-z]+/Msg[A-Za-z0-9]+)\""));
  QHash<QString, QString> out;
  auto it = kDef.globalMatch(code);
  while (it.hasNext()) {
    const auto m = it.next();
    out.insert(m.captured(1), m.captured(2));
  }
  return out;
}

// The catalogue an argument names: a literal, or a constant of the file or of the tree; empty when
// it cannot be resolved.
QString CatalogueOf(QString argument, const QHash<QString, QString>& own,
                    const QHash<QString, QString>& shared) {
  if (argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
    return argument.mid(1, argument.size() - 2);
  if (own.contains(argument)) return own.value(argument);
  return shared.value(argument);
}

// The hexadecimal numbers written in `text` (both ends of a choice "a ? 0x1 : 0x2" among them).
std::vector<unsigned> HexNumbers(const QString& text) {
  static const QRegularExpression kHex(QStringLiteral("\\b0[xX]([0-9A-Fa-f]+)[uU]?\\b"));
  std::vector<unsigned> out;
  auto it = kHex.globalMatch(text);
  while (it.hasNext()) out.push_back(it.next().captured(1).toUInt(nullptr, 16));
  return out;
}

// The number constants a file defines: `kName = 0x...` or a table `kName[] = {0x..., ...}`, each
// with every number it holds.
QHash<QString, std::vector<unsigned>> NumberConstants(const QString& code) {
  static const QRegularExpression kDef(QStringLiteral(
      "\\b(k[A-Za-z0-9_]*)\\s*(?:\\[[^\\]]*\\])?\\s*=\\s*(\\{[^{}]*\\}|0[xX][0-9A-Fa-f]+[uU]?\\b)"));
  QHash<QString, std::vector<unsigned>> out;
  auto it = kDef.globalMatch(code);
  while (it.hasNext()) {
    const auto m = it.next();
    out.insert(m.captured(1), HexNumbers(m.captured(2)));
  }
  return out;
}

// The message numbers an argument stands for: the numbers written in it, else those of the named
// constant (a table's index taken off); none when it is neither.
std::vector<unsigned> NumbersOf(const QString& argument,
                                const QHash<QString, std::vector<unsigned>>& constants) {
  std::vector<unsigned> numbers = HexNumbers(argument);
  if (!numbers.empty()) return numbers;
  const QString name = argument.section(QLatin1Char('['), 0, 0).trimmed();
  return constants.value(name);
}

// A function of the file that makes a message of a fixed catalogue from one of its parameters: the
// callers then name the number.
struct MessageHelper {
  QString name;
  int parameter = 0;  // the position of the number among the function's parameters
  QString catalogue;
};

// The function definition around `at` in `code`: its name, its parameters' names in order and
// where its body opens; false when `at` is in none.
bool EnclosingFunction(const QString& code, qsizetype at, QString* name, QStringList* parameters,
                       qsizetype* body) {
  static const QRegularExpression kHeader(
      QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*\\(([^;{}()]*)\\)\\s*(?:const\\s*)?(?:noexcept\\s*)?(?:"
                     "override\\s*)?\\{"));
  static const QSet<QString> kStatements = {QStringLiteral("if"), QStringLiteral("for"),
                                            QStringLiteral("while"), QStringLiteral("switch"),
                                            QStringLiteral("catch")};
  bool found = false;
  auto it = kHeader.globalMatch(code);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.capturedStart(0) > at) break;
    if (kStatements.contains(m.captured(1))) continue;
    // The body's end, by its braces.
    int depth = 0;
    qsizetype end = m.capturedEnd(0) - 1;
    for (; end < code.size(); ++end) {
      if (code[end] == QLatin1Char('{')) ++depth;
      if (code[end] == QLatin1Char('}') && --depth == 0) break;
    }
    if (end < at) continue;
    *name = m.captured(1);
    parameters->clear();
    for (const QString& parameter : m.captured(2).split(QLatin1Char(','))) {
      static const QRegularExpression kLast(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*(?:=.*)?$"));
      parameters->append(kLast.match(parameter.trimmed()).captured(1));
    }
    *body = m.capturedEnd(0) - 1;
    found = true;  // a later header that still holds `at` is the inner one
  }
  return found;
}

// The messages `code` throws or makes by number with a named catalogue; `shared` resolves the
// constants the file does not define itself. A catalogue that cannot be resolved is left out. A
// message made from a parameter of its function counts at each call of that function in the file
// that names the number.
std::vector<MessageUse> MessageUses(const QString& code, const QHash<QString, QString>& shared) {
  static const QRegularExpression kCall(QStringLiteral(
      "\\b(RkThrow|RkMakeException|RkThrowWithCause)\\s*<\\s*0[xX]([0-9A-Fa-f]+)[uU]?\\s*>\\s*\\("));
  // A message object built with its catalogue and number, or set to them.
  static const QRegularExpression kMessage(
      QStringLiteral("(?:\\bCZtMsgDeprecated\\s+[A-Za-z_][A-Za-z0-9_]*\\s*|\\bCZtMsgDeprecated\\s*|(?:\\.|->)"
                     "\\s*Set\\s*)\\("));
  const QString text = StripComments(code);
  const QHash<QString, QString> own = CatalogueConstants(text);
  const QHash<QString, std::vector<unsigned>> numbers = NumberConstants(text);
  std::vector<MessageUse> uses;
  const auto add = [&uses](const QString& catalogue, unsigned number) {
    MessageUse use{catalogue, number & 0xFFFFFFU};
    if (std::find(uses.begin(), uses.end(), use) == uses.end()) uses.push_back(use);
  };
  auto it = kCall.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    const QStringList args = CallArguments(text, m.capturedEnd(0) - 1);
    const int index = m.captured(1) == QLatin1String("RkThrowWithCause") ? 2 : 1;
    if (args.size() <= index) continue;
    const QString catalogue = CatalogueOf(args[index], own, shared);
    if (!catalogue.isEmpty()) add(catalogue, m.captured(2).toUInt(nullptr, 16));
  }
  std::vector<MessageHelper> helpers;
  auto made = kMessage.globalMatch(text);
  while (made.hasNext()) {
    const auto m = made.next();
    const QStringList args = CallArguments(text, m.capturedEnd(0) - 1);
    if (args.size() < 2) continue;
    const QString catalogue = CatalogueOf(args[0], own, shared);
    if (catalogue.isEmpty()) continue;
    const std::vector<unsigned> ids = NumbersOf(args[1], numbers);
    for (const unsigned id : ids) add(catalogue, id);
    if (!ids.empty()) continue;
    QString function;
    QStringList parameters;
    qsizetype body = 0;
    if (!EnclosingFunction(text, m.capturedStart(0), &function, &parameters, &body)) continue;
    const int parameter = static_cast<int>(parameters.indexOf(args[1]));
    if (parameter >= 0) helpers.push_back({function, parameter, catalogue});
  }
  for (const MessageHelper& helper : helpers) {
    const QRegularExpression call(
        QStringLiteral("\\b%1\\s*\\(").arg(QRegularExpression::escape(helper.name)));
    auto calls = call.globalMatch(text);
    while (calls.hasNext()) {
      const auto m = calls.next();
      const QStringList args = CallArguments(text, m.capturedEnd(0) - 1);
      if (args.size() <= helper.parameter) continue;
      for (const unsigned id : NumbersOf(args[helper.parameter], numbers)) add(helper.catalogue, id);
    }
  }
  return uses;
}

// The texts of a form that show a key or what the designer put in as a placeholder: a key-shaped
// text, a designer default ("TextLabel", "PushButton", ...), or the widget's own object name.
QStringList FormFaults(const QString& form) {
  static const QSet<QString> kDesignerDefaults = {
      QStringLiteral("TextLabel"),   QStringLiteral("PushButton"), QStringLiteral("CheckBox"),
      QStringLiteral("RadioButton"), QStringLiteral("GroupBox"),   QStringLiteral("ToolButton"),
      QStringLiteral("Form"),        QStringLiteral("Dialog"),     QStringLiteral("MainWindow"),
      QStringLiteral("Tab 1"),       QStringLiteral("Tab 2"),      QStringLiteral("Page"),
      QStringLiteral("New Item"),    QStringLiteral("New Column")};
  static const QSet<QString> kShownProperties = {
      QStringLiteral("text"),    QStringLiteral("title"),          QStringLiteral("windowTitle"),
      QStringLiteral("toolTip"), QStringLiteral("currentTabText"), QStringLiteral("placeholderText")};
  QStringList faults;
  QXmlStreamReader xml(form);
  QStringList objects;  // the object names of the widgets around the position
  QString property;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const auto name = xml.name();
      if (name == QLatin1String("widget")) {
        objects << xml.attributes().value(QLatin1String("name")).toString();
      } else if (name == QLatin1String("property") || name == QLatin1String("attribute")) {
        property = xml.attributes().value(QLatin1String("name")).toString();
      } else if (name == QLatin1String("string") && kShownProperties.contains(property)) {
        const QString text = xml.readElementText();
        const QString object = objects.isEmpty() ? QString() : objects.last();
        if (IsKeyShaped(text) || kDesignerDefaults.contains(text) || (!text.isEmpty() && text == object)) {
          faults << object + QLatin1Char('.') + property + QStringLiteral(" \"") + text + QLatin1Char('"');
        }
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == QLatin1String("widget") && !objects.isEmpty()) objects.removeLast();
      if (xml.name() == QLatin1String("property") || xml.name() == QLatin1String("attribute"))
        property.clear();
    }
  }
  if (xml.hasError()) faults << QStringLiteral("unreadable: ") + xml.errorString();
  return faults;
}

// The forms the console loads: its device directory's and those built into its plug-ins.
QStringList ConsoleForms() {
  return Files({QStringLiteral("GUI/Core/device"), QStringLiteral("GUI/Plugins")}, {QStringLiteral(".ui")});
}

// The console's code: what asks for its texts, and what builds the messages its screens show.
QStringList ConsoleSources() {
  return Files({QStringLiteral("GUI")}, {QStringLiteral(".cpp"), QStringLiteral(".h")});
}

QStringList TreeSources() {
  QStringList dirs;
  for (const QString& dir : QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (!dir.startsWith(QLatin1String("build")) && !dir.startsWith(QLatin1Char('.'))) dirs << dir;
  }
  return Files(dirs, {QStringLiteral(".cpp"), QStringLiteral(".h")});
}

std::string Listed(const QStringList& rows) { return rows.join(QStringLiteral("; ")).toStdString(); }

TEST(ConsoleTextsTest, ScannersFindWhatTheyLookFor) {
  // Keys: a comment's key is no request, a literal holding "//" does not start a comment, and a
  // lower-case or one-word literal is no key.
  const struct {
    const char* code;
    QStringList keys;
  } kKeys[] = {
      {"Tr(\"LMX_LOCK\"); // \"NOT_ASKED\"", {QStringLiteral("LMX_LOCK")}},
      {"/* \"NOT_ASKED\" */ const char* k = \"CM_GO_TO_LIVE\";", {QStringLiteral("CM_GO_TO_LIVE")}},
      {"Open(\"http://x\"); Label(\"QUICK_EXPORT\");", {QStringLiteral("QUICK_EXPORT")}},
      {"Attr(\"SYS_MonitorNumber\"); Kind(\"CAMERA\"); T(\"a\\\"B_C\");", {}},
  };
  for (const auto& c : kKeys) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(KeyLiterals(QString::fromLatin1(c.code)), c.keys);
  }
  // Messages: the catalogue by literal, by the file's own constant and by a shared one; the third
  // argument after a cause; a catalogue nobody defines is skipped.
  const QHash<QString, QString> shared = {
      {QStringLiteral("kMsgUpnp"), QStringLiteral("System/MsgSystemUpnp")}};
  const QString code = QStringLiteral(
      "constexpr const char* kMsgSm = \"System/MsgSystemManager\";\n"
      "RkThrow<0x13007932>(-1, kMsgUpnp, __LINE__, kSrc, Name(a, b));\n"
      "RkThrow<0x2300753A>(Code(1, 2), \"System/MsgSystemGen\", __LINE__, kSrc);\n"
      "RkThrowWithCause<0x13007940>(e, -3, kMsgSm, __LINE__, kSrc);\n"
      "throw RkMakeException<0x0300753Bu>(-4, kUnknown, __LINE__, kSrc);\n"
      "// RkThrow<0x13007999>(-1, kMsgUpnp, __LINE__, kSrc);\n");
  const std::vector<MessageUse> expected = {{QStringLiteral("System/MsgSystemUpnp"), 0x7932},
                                            {QStringLiteral("System/MsgSystemGen"), 0x753A},
                                            {QStringLiteral("System/MsgSystemManager"), 0x7940}};
  EXPECT_EQ(MessageUses(code, shared), expected);
  // Messages made as objects: the number written, either end of a choice, a constant or a table of
  // the file; and the number a helper is given by its callers, where the helper makes the message
  // from its parameter.
  const QString made = QStringLiteral(
      "constexpr const char* kMsgAlarm = \"System/MsgZtAlarm\";\n"
      "constexpr unsigned kReported = 0x23008539u;\n"
      "void Log(Device& device, unsigned int number) {\n"
      "  if (device.On()) { CZtMsgDeprecated message(kMsgUpnp, number, name, nullptr); Send(message); }\n"
      "}\n"
      "void Other() {\n"
      "  CZtMsgDeprecated reported(kMsgAlarm, kReported, peer);\n"
      "  message.Set(kMsgAlarm, on ? 0x12004E24u : 0x12004E25u, index);\n"
      "  static const unsigned int kByState[] = {0x12004E26u, 0x12004E27u};\n"
      "  message.Set(kMsgAlarm, kByState[state], position);\n"
      "  Log(*this, 0x11007934);\n"
      "  CZtMsgDeprecated copy(*read);\n"
      "}\n"
      "void Later() { Log(*this, 0x11007935); }\n");
  const std::vector<MessageUse> madeExpected = {
      {QStringLiteral("System/MsgZtAlarm"), 0x8539},   {QStringLiteral("System/MsgZtAlarm"), 0x4E24},
      {QStringLiteral("System/MsgZtAlarm"), 0x4E25},   {QStringLiteral("System/MsgZtAlarm"), 0x4E26},
      {QStringLiteral("System/MsgZtAlarm"), 0x4E27},   {QStringLiteral("System/MsgSystemUpnp"), 0x7934},
      {QStringLiteral("System/MsgSystemUpnp"), 0x7935}};
  EXPECT_EQ(MessageUses(made, shared), madeExpected);
  // Forms: a key, a designer default and a label left with its own name; a real text passes.
  const QString form = QStringLiteral(
      "<ui><widget class=\"QDialog\" name=\"dlg\"><property "
      "name=\"windowTitle\"><string>Setup</string></property>"
      "<widget class=\"QLabel\" name=\"lblLock\"><property "
      "name=\"text\"><string>LMX_LOCK</string></property></widget>"
      "<widget class=\"QLabel\" name=\"lblA\"><property "
      "name=\"text\"><string>TextLabel</string></property></widget>"
      "<widget class=\"QLabel\" name=\"lblModelText\"><property name=\"text\"><string>lblModelText</string>"
      "</property></widget><widget class=\"QLabel\" name=\"lblB\"><property name=\"objectName\">"
      "<string>LMX_NAME</string></property></widget></widget></ui>");
  EXPECT_EQ(FormFaults(form), QStringList({QStringLiteral("lblLock.text \"LMX_LOCK\""),
                                           QStringLiteral("lblA.text \"TextLabel\""),
                                           QStringLiteral("lblModelText.text \"lblModelText\"")}));
}

TEST(ConsoleTextsTest, FormsShowNoKeyOrPlaceholder) {
  const QStringList forms = ConsoleForms();
  ASSERT_GT(forms.size(), 50);
  QStringList faults;
  for (const QString& rel : forms) {
    for (const QString& fault : FormFaults(ReadAll(Root() + QLatin1Char('/') + rel))) {
      faults << fault + QStringLiteral(" (") + rel + QLatin1Char(')');
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size()
                                << " form texts still a key or a placeholder: " << Listed(faults);
}

TEST(ConsoleTextsTest, EveryKeyTheCodeAsksForHasAText) {
  QStringList sharedFiles = InstalledTextCatalogues();
  ASSERT_TRUE(sharedFiles.contains(kExportCatalogue));
  sharedFiles.removeAll(kExportCatalogue);
  const QSet<QString> shared = CatalogueKeys(sharedFiles);
  ASSERT_TRUE(shared.contains(QStringLiteral("CM_TEAROFF_TAB")));
  const QSet<QString> withExport = shared + CatalogueKeys({kExportCatalogue});
  QMap<QString, QString> missing;  // key -> the first file that asks for it
  for (const QString& rel : ConsoleSources()) {
    const QString code = ReadAll(Root() + QLatin1Char('/') + rel);
    const QSet<QString>& known = ReadsExportTexts(code) ? withExport : shared;
    for (const QString& key : KeyLiterals(code)) {
      if (!known.contains(key) && !IsNoTextKey(key) && !missing.contains(key)) missing.insert(key, rel);
    }
  }
  QStringList rows;
  for (auto it = missing.cbegin(); it != missing.cend(); ++it)
    rows << it.key() + QStringLiteral(" (") + it.value() + QLatin1Char(')');
  EXPECT_TRUE(rows.isEmpty()) << rows.size() << " keys without a text: " << Listed(rows);
}

TEST(ConsoleTextsTest, EveryMessageTheCodeNamesIsInItsCatalogue) {
  const QStringList sources = TreeSources();
  ASSERT_GT(sources.size(), 1000);
  // A constant defined once across the tree (a shared header's) resolves in every file; one
  // defined with different catalogues in different files resolves only where it is defined.
  QHash<QString, QSet<QString>> definitions;
  QHash<QString, QString> code;
  for (const QString& rel : sources) {
    code.insert(rel, ReadAll(Root() + QLatin1Char('/') + rel));
    const auto constants = CatalogueConstants(StripComments(code.value(rel)));
    for (auto it = constants.cbegin(); it != constants.cend(); ++it) definitions[it.key()].insert(it.value());
  }
  QHash<QString, QString> shared;
  for (auto it = definitions.cbegin(); it != definitions.cend(); ++it) {
    if (it.value().size() == 1) shared.insert(it.key(), *it.value().cbegin());
  }
  QHash<QString, QSet<unsigned>> catalogues;
  QSet<QString> absent;
  QMap<QString, QString> missing;  // "catalogue id" -> the first file that names it
  int checked = 0;
  for (const QString& rel : sources) {
    for (const MessageUse& use : MessageUses(code.value(rel), shared)) {
      if (!catalogues.contains(use.catalogue)) {
        QSet<unsigned> ids;
        if (!MessageIds(use.catalogue, &ids)) absent.insert(use.catalogue);
        catalogues.insert(use.catalogue, ids);
      }
      // A catalogue that is not shipped at all is another fault than a missing row of one that is.
      if (absent.contains(use.catalogue)) continue;
      ++checked;
      const QString row = use.catalogue + QLatin1Char(' ') + QString::number(use.id);
      if (!catalogues.value(use.catalogue).contains(use.id) && !missing.contains(row))
        missing.insert(row, rel);
    }
  }
  EXPECT_GT(checked, 200);
  QStringList rows;
  for (auto it = missing.cbegin(); it != missing.cend(); ++it)
    rows << it.key() + QStringLiteral(" (") + it.value() + QLatin1Char(')');
  EXPECT_TRUE(rows.isEmpty()) << rows.size() << " messages without a text: " << Listed(rows);
  // The outside hardware-abstraction manager ships its own catalogue; any other one the code
  // names must be in Messages/.
  QStringList names(absent.cbegin(), absent.cend());
  names.removeAll(QStringLiteral("HAL/MsgHal"));
  names.sort();
  EXPECT_TRUE(names.isEmpty()) << "catalogues named but not shipped: " << Listed(names);
}

}  // namespace

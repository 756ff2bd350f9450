// HelpPictures.cpp: draws the front-panel help's three pages at build time, so that the pictures the
// help shows are made from this text and never kept as binaries. Usage: helppictures <folder>; writes
// lmxHelpScreen1_en.png to lmxHelpScreen3_en.png there at the help dialog's size.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// The help dialog's size in its form; the help scales the picture to the dialog anyway.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The dialog's page and close buttons sit over the bottom rows.
constexpr int kButtonRows = 56;

// The cap is centred in a box 96 pixels wide and the action runs on one line to its right, so both
// have to stay short.
struct Key {
  const char* cap;
  const char* action;
};

struct Group {
  const char* heading;
  std::vector<Key> keys;
};

// One picture: its title and the groups drawn from top to bottom in the order given here.
struct Page {
  const char* title;
  std::vector<Group> groups;
};

// The order of the entries is the page number: main counts from 1, and DrawPage prints that number
// as "Page n of 3", so the list has to hold three pages. The texts are read as Latin-1, which
// rules out characters beyond that set.
const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"Console keyboard",
       {{"Function keys (lit when live)",
         {{"F1", "First extra action of a dialog; here: page 1"},
          {"F2", "Apply or second action; here: page 2"},
          {"F3", "OK; here: page 3"},
          {"F4", "Cancel; here: close this help"}}},
        {"Number pad",
         {{"0 - 9", "Open the number pad and type a number"},
          {"Camera", "Show the typed camera in the current tile"},
          {"Monitor", "Choose the typed monitor"},
          {"Esc", "Cancel the number and close the pad"}}}}},
      {"Jog-shuttle and joystick",
       {{"Jog-shuttle",
         {{"Jog", "Step up or down through a list"},
          {"Shuttle", "Open a choice list; turn back to close it"}}},
        {"Joystick",
         {{"Stick", "Move between the controls of a dialog; pan and tilt"},
          {"Twist", "As the shuttle in lists and dialogs"},
          {"Iris", "Adjust the camera's iris"},
          {"Focus", "Open the lens panel of the camera"}}}}},
      {"Front panel",
       {{"Layouts",
         {{"Single", "One tile"},
          {"Quad", "Two by two tiles"},
          {"Nine", "Three by three tiles"},
          {"Hex", "Four by four tiles"},
          {"Space", "Step to the next layout"}}},
        {"Video and panels",
         {{"Live", "Live video in the current tile"},
          {"Play", "Play or pause the current tile's video"},
          {"Export", "Quick export of the current tile's video"},
          {"Aux", "Show or hide the status bar"},
          {"Help", "Open this help"}}}}},
  };
  return pages;
}

// Leaves the pen white and the brush blue, so the caller sets its own pen before it draws on.
void DrawKey(QPainter* painter, const QRect& cap, const QString& text) {
  painter->setPen(QPen(QColor(0xc8, 0xd4, 0xf0), 2));
  painter->setBrush(QColor(0x36, 0x4f, 0x93));
  painter->drawRoundedRect(cap, 6, 6);
  painter->setPen(Qt::white);
  painter->drawText(cap, Qt::AlignCenter, text);
}

QImage DrawPage(const Page& page, int number) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(QColor(0x14, 0x1e, 0x3c));
  // Declared after the image and so destroyed before it, as a painter must not outlive what it
  // paints on.
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(22);
  title.setBold(true);
  QFont heading(title);
  heading.setPixelSize(16);
  QFont body(title);
  body.setPixelSize(14);
  body.setBold(false);

  painter.setFont(title);
  painter.setPen(Qt::white);
  // This box ends at x 500 and the page number below is set flush right to x 620 in the same band,
  // which keeps a short title clear of it.
  painter.drawText(QRect(20, 12, kWidth - 160, 32), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(page.title));
  painter.setFont(body);
  painter.setPen(QColor(0xa0, 0xb0, 0xd8));
  painter.drawText(QRect(20, 12, kWidth - 40, 32), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Page %1 of 3").arg(number));
  painter.setPen(QPen(QColor(0x5a, 0x78, 0xc8), 2));
  painter.drawLine(20, 50, kWidth - 20, 50);

  // Rows fill the page above the buttons.
  int rows = 0;
  // Each group takes one row for its heading and one for each key; the front panel page has 2
  // headings and 10 keys, so 12 rows.
  for (const Group& group : page.groups) rows += 1 + static_cast<int>(group.keys.size());
  const int top = 60;
  // The rows share 480 - 56 - 60 = 364 pixels. Twelve rows get 30 each and end at y 420, above the
  // buttons; eight would get 45 and are held to 40. The lower bound of 1 avoids a division by zero
  // for a page without groups.
  const int rowHeight = qMin(40, (kHeight - kButtonRows - top) / qMax(1, rows));
  int y = top;
  for (const Group& group : page.groups) {
    // Set again for each group, because the key rows before it leave the body font behind.
    painter.setFont(heading);
    painter.setPen(QColor(0xff, 0xd8, 0x60));
    painter.drawText(QRect(20, y, kWidth - 40, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(group.heading));
    y += rowHeight;
    painter.setFont(body);
    for (const Key& key : group.keys) {
      // Four pixels stay free above and below the cap, so caps in neighbouring rows never touch.
      DrawKey(&painter, QRect(40, y + 4, 96, rowHeight - 8), QString::fromLatin1(key.cap));
      painter.setPen(QPen(QColor(0x80, 0x90, 0xb8), 1, Qt::DotLine));
      // A dotted link across the gap between the cap, which ends at x 136, and the text, which
      // begins at 164.
      painter.drawLine(140, y + rowHeight / 2, 156, y + rowHeight / 2);
      painter.setPen(Qt::white);
      painter.drawText(QRect(164, y, kWidth - 184, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromLatin1(key.action));
      y += rowHeight;
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawn without a display: the build machine has none.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The constructor reads the platform variable, so that is set first, and text cannot be drawn
  // before this object exists. It also takes Qt's own options out of argc, which is why the
  // arguments are counted afterwards.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: helppictures <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // Makes missing parent folders too and succeeds when the folder is already there.
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "helppictures: cannot make %s\n", argv[1]);
    return 1;
  }
  const std::vector<Page>& pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const QString file = folder + QStringLiteral("/lmxHelpScreen%1_en.png").arg(number);
    // The first picture that cannot be written ends the run with 1; those written before it stay
    // in the folder.
    if (!DrawPage(pages[i], number).save(file, "PNG")) {
      std::fprintf(stderr, "helppictures: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}

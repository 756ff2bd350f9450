// PanelTestSeams.cpp: the answers the device-panel tests' fixtures ask of the test executable,
// exported for them to find at run time.
#include "PanelTestSeams.h"

#include <string>

using paneltest::AnswerFor;

// The fixture agents' and the message box's questions.
extern "C" __attribute__((visibility("default"))) int PanelAnswer(const char* what) {
  return AnswerFor(what, 0);
}

// The fixture device manager's: writes are kept and accepted unless refused ("setattr <name>" 0).
extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  const std::string asked(what);
  if (asked.rfind("setattr:", 0) == 0) {
    paneltest::DmWrites() << QString::fromUtf8(what + 8);
    const std::string::size_type space = asked.find(' ');
    return AnswerFor("setattr " + asked.substr(space + 1, asked.find('=') - space - 1), 1);
  }
  if (paneltest::DmKeepsDeletions() && asked.rfind("delete:", 0) == 0) {
    paneltest::DmWrites() << QString::fromUtf8(what);
    return AnswerFor("delete", 0);
  }
  return AnswerFor(asked, 0);
}

// UserTabTestSeams.cpp: the fixtures' state and the message box's answers, exported by the test
// executable for the fixtures to find at run time.
#include "UserTabTestSeams.h"

extern "C" __attribute__((visibility("default"))) UserAdminFixtureState* UserAdminFixtures() {
  static UserAdminFixtureState state;
  return &state;
}

extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  const QString text = QString::fromUtf8(question);
  const QMap<QString, int>& answers = usertabtest::BoxAnswers();
  for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
    if (text.startsWith(QStringLiteral("box ") + it.key())) return it.value();
  }
  return 0;
}

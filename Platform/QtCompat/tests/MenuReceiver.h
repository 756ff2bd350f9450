// MenuReceiver.h: the slots the menu test connects its items to.
#ifndef ZT_QTCOMPAT_TESTS_MENURECEIVER_H
#define ZT_QTCOMPAT_TESTS_MENURECEIVER_H

#include <QObject>

#include <vector>

class MenuReceiver : public QObject {
  Q_OBJECT

 public:
  std::vector<int> got;
  int plain = 0;

 public slots:
  void withParameter(int p) { got.push_back(p); }
  void withoutArguments() { ++plain; }
};

#endif

// DialogsTestPanel.h: the camera panel's side of the camera-group dialog in its test: what OK
// hands over.
#ifndef ZT_ADMINDEVICES_TESTS_DIALOGSTESTPANEL_H
#define ZT_ADMINDEVICES_TESTS_DIALOGSTESTPANEL_H

#include <QList>
#include <QObject>
#include <QStringList>

class DialogsTestPanel : public QObject {
  Q_OBJECT

 public:
  QList<QStringList> handed;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void SetNewCameraGroup(const QStringList& groups) { handed << groups; }
};

#endif

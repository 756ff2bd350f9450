// SearchParameters.h: the search tab's camera and record-type choices, which the pickers change in
// place.
#ifndef ZT_SEARCHDIALOG_SEARCHPARAMETERS_H
#define ZT_SEARCHDIALOG_SEARCHPARAMETERS_H

class COnlineCameraDeviceObj;

/// A camera offered for searching and whether the operator ticked it.
struct CameraSearchParameter {
  COnlineCameraDeviceObj* device = nullptr;
  bool search = false;
};

/// The record types ticked for the custom type filter; every type but the locked clips at first.
struct TypeSearchParameters {
  bool continuous = true;
  bool motion = true;
  bool alarm = true;
  bool manual = true;
  bool marked = true;
  bool locked = false;
  bool analytic = true;
};

#endif

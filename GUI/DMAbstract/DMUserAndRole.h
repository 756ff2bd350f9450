// DMUserAndRole.h: the device manager's client of the system manager's users, roles and rights.
#ifndef ZT_DMABSTRACT_DMUSERANDROLE_H
#define ZT_DMABSTRACT_DMUSERANDROLE_H

/// The user-and-role client. It has no operations yet: until it does, the facade's user, role and
/// access slots answer as a device manager that cannot answer.
class CDMUserAndRole {
 public:
  CDMUserAndRole() = default;
  CDMUserAndRole(const CDMUserAndRole&) = delete;
  CDMUserAndRole& operator=(const CDMUserAndRole&) = delete;
  virtual ~CDMUserAndRole() = default;
};

#endif

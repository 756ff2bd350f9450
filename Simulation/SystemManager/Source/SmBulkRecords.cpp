// SmBulkRecords.cpp: record-only devices and users of a large installation.
#include "System/SmBulkRecords.h"

#include "System/RkThrow.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"

#include <map>

namespace sm {

namespace {

constexpr const char* kSrc = "Source/SmBulkRecords";

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type at = 0;
  for (;;) {
    const std::string::size_type tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

// Plain text of a field: no control character, within the bound.
bool Plain(const std::string& field) {
  if (field.size() > kMaxBulkFieldBytes) return false;
  for (const char c : field)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

void PutAttribute(SmConnection& db, const std::string& udn, const char* name, const std::string& value) {
  if (value.empty()) return;
  SmStatement(db, "INSERT OR IGNORE INTO attributes(udn, name, value) VALUES(?1, ?2, ?3);")
      .Bind(1, udn)
      .Bind(2, std::string(name))
      .Bind(3, value)
      .Run();
}

}  // namespace

bool ParseBulkRecords(const std::string& text, SmBulkRecords* out, std::string* error) {
  const auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (text.size() > kMaxBulkTextBytes)
    return fail("the records are larger than " + std::to_string(kMaxBulkTextBytes) + " bytes");
  SmBulkRecords records;
  std::size_t number = 0;
  std::string::size_type at = 0;
  while (at < text.size()) {
    const std::string::size_type end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    ++number;
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::vector<std::string> f = Fields(line);
    for (const std::string& field : f) {
      if (!Plain(field))
        return fail(where + "a field is longer than " + std::to_string(kMaxBulkFieldBytes) +
                    " bytes or holds a control character");
    }
    if (f[0] == "device") {
      if (f.size() != 6) return fail(where + "a device takes UDN, type, name, location and groups");
      if (records.devices.size() >= kMaxBulkDevices)
        return fail(where + "more than " + std::to_string(kMaxBulkDevices) + " devices");
      if (f[1].size() <= 5 || f[1].rfind("uuid:", 0) != 0) return fail(where + "the UDN is no \"uuid:\"");
      if (f[2].size() <= 4 || f[2].rfind("urn:", 0) != 0) return fail(where + "the type is no \"urn:\"");
      if (f[3].empty()) return fail(where + "the device has no name");
      records.devices.push_back({f[1], f[2], f[3], f[4], f[5]});
    } else if (f[0] == "user") {
      if (f.size() != 3) return fail(where + "a user takes a name and a role");
      if (records.users.size() >= kMaxBulkUsers)
        return fail(where + "more than " + std::to_string(kMaxBulkUsers) + " users");
      if (f[1].empty() || f[2].empty()) return fail(where + "a user needs a name and a role");
      records.users.push_back({f[1], f[2]});
    } else {
      return fail(where + "no device or user record");
    }
  }
  *out = records;
  return true;
}

SmBulkWritten WriteBulkRecords(SmStore& store, const SmBulkRecords& records) {
  return store.Write([&](SmConnection& db) {
    SmBulkWritten written;
    if (!records.devices.empty()) {
      const std::int64_t seq = SmRegistry::NextNumber(db);
      for (const SmBulkDevice& d : records.devices) {
        // An operator may have renamed or moved the device since: what is on record stays.
        const int added = SmStatement(db,
                                      "INSERT INTO devices(udn, parent_udn, root_udn, state, lapse_s,"
                                      " last_report, seq) VALUES(?1, NULL, ?1, ?2, ?3, 0, ?4)"
                                      " ON CONFLICT(udn) DO NOTHING;")
                              .Bind(1, d.udn)
                              .Bind(2, std::int64_t{SmRegistry::kOffline})
                              .Bind(3, std::int64_t{SmRegistry::kMinLapseSeconds})
                              .Bind(4, seq)
                              .Run();
        if (added == 0) continue;
        ++written.devices;
        PutAttribute(db, d.udn, "SYS_UpnpDeviceType", d.type);
        PutAttribute(db, d.udn, "SYS_UpnpFriendlyName", d.name);
        PutAttribute(db, d.udn, "SYS_Location", d.location);
        PutAttribute(db, d.udn, "SYS_CameraGroups", d.groups);
      }
    }
    std::map<std::string, std::int64_t> roles;
    for (const SmBulkUser& u : records.users) {
      auto role = roles.find(u.role);
      if (role == roles.end()) {
        SmStatement s(db, "SELECT id FROM roles WHERE name = ?1;");
        s.Bind(1, u.role);
        if (!s.Step()) RkThrowInvalidArg("role", "WriteBulkRecords", __LINE__, kSrc);
        role = roles.emplace(u.role, s.Int(0)).first;
      }
      if (SmStatement(db, "INSERT INTO users(name, max_logins) VALUES(?1, 0) ON CONFLICT(name) DO NOTHING;")
              .Bind(1, u.name)
              .Run() == 0)
        continue;
      ++written.users;
      SmStatement(db, "INSERT INTO role_users(role_id, user_id) SELECT ?1, id FROM users WHERE name = ?2;")
          .Bind(1, role->second)
          .Bind(2, u.name)
          .Run();
    }
    if (written.users > 0) SmUsers::BumpPermSeq(db);
    return written;
  });
}

}  // namespace sm

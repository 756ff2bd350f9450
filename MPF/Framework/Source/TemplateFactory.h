// TemplateFactory.h: the factory of pipeline templates read from template definition files.
#ifndef MPF_FRAMEWORK_SOURCE_TEMPLATEFACTORY_H
#define MPF_FRAMEWORK_SOURCE_TEMPLATEFACTORY_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/FSXml.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/RkAutoRef.h"
#include "Template.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <memory>
#include <string>
#include <vector>

namespace MPF {

inline constexpr _RK_UUID kClsIdTemplateFactory = MPF_SDK::MakeUuid("ABDFE7C6-BEB9-4A26-BBB2-680D63597973");

inline constexpr char TEMPLATE_TAG_FILE_NAME[] = "/template_definition.xml";
inline constexpr char XML_TAG_TEMPLATE[] = "template";
inline constexpr char XML_TAG_NAME[] = "name";
inline constexpr char XML_TAG_UUID[] = "uuid";
inline constexpr char XML_TAG_OBJECT[] = "object";
inline constexpr char XML_TAG_OBJECT_ID[] = "object_id";
inline constexpr char XML_TAG_AUTO_CREATE[] = "auto_create";
inline constexpr char XML_TAG_INDEX[] = "index";
inline constexpr char XML_TAG_PARAMS[] = "params";
inline constexpr char XML_TAG_REQUIRED[] = "required";
inline constexpr char XML_TAG_CONNECT[] = "connect";
inline constexpr char XML_TAG_INIT_LINK[] = "init_link";
inline constexpr char XML_TAG_RECV_LINK[] = "recv_link";

/// Owned by the framework, which initialises it with the plug-ins directory (whose
/// definition file may be missing) and resets and deletes it. Keeps every file's reader,
/// since the registered templates are elements of their trees, until Reset. Loading,
/// CanCreateObject and CreateObject take no lock of their own: the framework lock
/// serialises them with Initialize and Reset.
class TemplateFactory : public MPF_SDK::BaseObject, public IFactory {
 public:
  TemplateFactory();
  ~TemplateFactory() override;

  /// A second call raises -32. Only a missing definition file is tolerated.
  void Initialize(IFramework* framework, const std::string& pluginsDir);
  /// Registers the file's templates; a template without a valid uuid stops the file with
  /// -16, those before it stay. A duplicate is logged and left out.
  void LoadTemplateDefinition(std::string path);
  void Reset();

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override;
  /// A new template object, or null when no registered template has the id.
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override;
  int CanCreateObject(const _RK_UUID& classId) override;

 private:
  FSXmlNode* FindTemplate(const _RK_UUID& classId);

  ACE_Recursive_Thread_Mutex m_lock;
  bool m_initialized = false;
  RkAutoRef<IFramework> m_framework;
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> m_objectInfos;
  std::vector<std::unique_ptr<FSXml>> m_documents;
  std::vector<FSXmlNode*> m_templates;
};

}  // namespace MPF

#endif

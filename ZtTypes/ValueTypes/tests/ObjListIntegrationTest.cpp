// ObjListIntegrationTest.cpp: paged replies of real value types: the pager, the page map and the page read
// back.
#include "System/DmdAttr.h"
#include "System/DmdPerm.h"
#include "System/Types/DmdPermToken.h"
#include "System/ZentorrTypesFactory.h"
#include "System/ZtObjListPage.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"

#include "System/DmdPermTokenUtil.h"
#include "System/ZtObjListPager.h"
#include "System/ZtXmlPageMap.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

typedef CZtObjListPage<CDmdAttr, ZT_OBJ_LIST::COlTypesLibAlloc<530, CDmdAttr>,
                       ZT_OBJ_LIST::COlTypesLibAlloc<670, CZtObjListPageResp>>
    AttrPage;

/// A device-side service that lists 25 attributes "attr00".."attr24" in
/// paged replies, with a page map over a private directory.
class AttrService {
 public:
  AttrService() : map(new CZtXmlPageMap()), factory(new ZentorrTypesFactory()) {
    map->Init(dir.Path().c_str(), "/pages", 0, nullptr);
    for (int i = 0; i < 25; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "attr%02d", i);
      names.push_back(name);
    }
  }
  ~AttrService() {
    map->Release(-1);
    factory->Release(-1);
  }

  XMLDocument Answer(CZtObjListPageReq* req) {
    XMLDocument doc;
    doc.Create();
    XMLElement root;
    root.Create(doc, "QueryAttributesResponse", nullptr);
    doc.AppendElement(root);
    XMLElement list;
    list.Create(doc, "attributes", nullptr);
    root.AppendElement(list);
    CZtObjListPager pager;
    pager.Init(doc, "attributes", map, req, 0, "user-1");
    pager.SetTypeLibFactory(factory);
    if (req->GetQueryId().empty()) {
      for (const std::string& name : names) {
        CDmdAttr* attr = new CDmdAttr();
        attr->SetName(name);
        attr->SetValue("v");
        pager.Add(attr);
        attr->Release(-1);
      }
    }
    pager.GetXml(list);
    return doc;
  }

  zttest::TempDir dir;
  CZtXmlPageMap* map;
  ZentorrTypesFactory* factory;
  std::vector<std::string> names;
};

/// Reads a reply into `page` as a client does; the names it holds.
std::vector<std::string> Read(XMLDocument doc, AttrPage& page) {
  XMLElement list;
  doc.GetElementByNameIdx("attributes", 0, list);
  EXPECT_EQ(page.FromXML(list), 1);
  std::vector<std::string> got;
  for (unsigned i = 0; i < page.Size(); ++i) got.push_back(page[i]->GetName());
  return got;
}

}  // namespace

TEST(ObjListIntegrationTest, PagedReplyOfTwentyFiveAttributesInThreeReplies) {
  AttrService service;
  CZtObjListPageReq* req = new CZtObjListPageReq();
  req->SetMax(10);
  std::vector<std::string> all;
  std::vector<size_t> sizes;
  std::vector<bool> withResp;
  std::string pageFile;
  for (int round = 0; round < 5; ++round) {
    AttrPage* page = new AttrPage();
    const std::vector<std::string> got = Read(service.Answer(req), *page);
    all.insert(all.end(), got.begin(), got.end());
    sizes.push_back(got.size());
    const CZtObjListPageResp* resp = page->GetPageResp();
    withResp.push_back(resp != nullptr);
    if (round == 0 && resp != nullptr) {
      EXPECT_EQ(resp->GetNext(), 10u);
      EXPECT_EQ(resp->GetTotal(), 25u);
      EXPECT_EQ(resp->GetUrl(), "/pages/" + resp->GetQueryId() + ".psf");
      pageFile = service.map->GetFile(resp->GetQueryId());
    }
    if (resp != nullptr) *req = *resp;
    page->Release(-1);
    if (resp == nullptr) break;
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{10, 10, 5}));
  EXPECT_EQ(withResp, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(all, service.names);

  ASSERT_FALSE(pageFile.empty());
  EXPECT_TRUE(std::filesystem::exists(pageFile));
  const std::string id = req->GetQueryId();
  service.map->SetTimeout(id, 0);  // its time-out, without waiting for it
  service.map->Touch(id);
  service.map->TimeoutScan();
  EXPECT_FALSE(std::filesystem::exists(pageFile));
  req->Release(-1);
}

TEST(ObjListIntegrationTest, FilterConstantsAgreeWithThePermissionTokenHeader) {
  EXPECT_EQ(PermTokenCreateFilter(PT_NS_VARNO, PT_TYPE_ACTION, "Camera", PT_ANY_FIELD, "Iris",
                                  static_cast<const char*>(nullptr)),
            "^urn:schemas-varno-com#action#Camera#[^#]+#Iris$");
}

// PictureQualityTest.cpp: the data store's picture qualities: pairs by display name and by their own
// name, one entry per display name, the default pair and the stored setting, each pair held with a
// reference of the store's own.
#include "System/DataStore.h"
#include "System/VideoPair.h"

#include <gtest/gtest.h>

namespace {

VideoPair* NewPair(const char* name) {
  auto* pair = new VideoPair();
  pair->SetName(name);
  return pair;
}

class PictureQualityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CDataStore::Instance()->ClearPictureQualities();
    CDataStore::Instance()->SetSystemVideoPairXml(QString());
  }
};

TEST_F(PictureQualityTest, PairsAreFoundByDisplayNameAndByTheirOwnName) {
  CDataStore* store = CDataStore::Instance();
  VideoPair* high = NewPair("HIGH30");
  VideoPair* med = NewPair("MED15");
  store->AddPictureQuality(QStringLiteral("High"), high);
  store->AddPictureQuality(QStringLiteral("Medium"), med);
  EXPECT_EQ(high->AddRef(0), 2) << "the store holds its own reference";
  EXPECT_EQ(store->GetVideoPair(QStringLiteral("High")), high);
  EXPECT_EQ(store->GetVideoPair(QStringLiteral("HIGH30")), nullptr) << "a pair's own name is no display name";
  EXPECT_EQ(store->GetVideoPairByName(QStringLiteral("MED15")), med);
  EXPECT_EQ(store->GetVideoPairByName(QStringLiteral("Medium")), nullptr);
  // The display name of any pair of a listed name.
  VideoPair* other = NewPair("MED15");
  EXPECT_EQ(store->GetVideoPairDisplayName(other), QStringLiteral("Medium"));
  other->SetName("LOW1");
  EXPECT_TRUE(store->GetVideoPairDisplayName(other).isEmpty());
  EXPECT_TRUE(store->GetVideoPairDisplayName(nullptr).isEmpty());

  // A second pair under a display name replaces the first, which the store gives back.
  store->AddPictureQuality(QStringLiteral("High"), other);
  EXPECT_EQ(high->AddRef(0), 1);
  EXPECT_EQ(store->GetVideoPair(QStringLiteral("High")), other);
  EXPECT_EQ(store->GetVideoPairByName(QStringLiteral("HIGH30")), nullptr);

  store->SetDefaultVideoPair(med);
  EXPECT_EQ(store->GetDefaultVideoPair(), med);
  store->ClearPictureQualities();
  EXPECT_EQ(med->AddRef(0), 1) << "cleared with the list";
  EXPECT_EQ(other->AddRef(0), 1);
  EXPECT_EQ(store->GetDefaultVideoPair(), nullptr);
  EXPECT_EQ(store->GetVideoPair(QStringLiteral("Medium")), nullptr);
  high->Release(-1);
  med->Release(-1);
  other->Release(-1);
}

TEST_F(PictureQualityTest, TheStoredSettingIsKeptAsGiven) {
  CDataStore* store = CDataStore::Instance();
  EXPECT_TRUE(store->GetSystemVideoPairXml().isEmpty());
  store->SetSystemVideoPairXml(QStringLiteral("<videoSetting><name>HIGH30</name></videoSetting>"));
  EXPECT_EQ(store->GetSystemVideoPairXml(),
            QStringLiteral("<videoSetting><name>HIGH30</name></videoSetting>"));
}

}  // namespace

// VideoTilePluginTest.cpp: the tile plug-in as the factory delivers it: one library and one
// prototype, tiles named after their cells, one count and one key name shared by all of them.
#include "VideoWidget.h"

#include "System/Factory.h"
#include "System/ZtPlugin.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace {

// RTLD_NOLOAD only looks the library up and never loads it, so the probe cannot bring about what
// it reports. A successful lookup still adds a reference, which dlclose gives back; otherwise the
// probe itself would keep the library mapped.
bool TileLibraryLoaded() {
  void* handle = dlopen("libVideoTile.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

class VideoTilePluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
  }
  void SetUp() override {
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml")));
  }
  // Tiles go before the factory unloads, because their destructors may lie in the library being
  // unloaded. Parentless tiles have no cell to delete them, so they are deleted by hand.
  void TearDown() override {
    for (CVideoWidget* tile : m_parentless) delete tile;
    m_cells.clear();  // the cells take their tiles with them
    CFactory::Instance()->UnloadAll();
    CFactory::Instance()->ProcessPendingUnloads();
  }

  // Only a tile without a parent is recorded for deletion. A tile with a parent belongs to its
  // cell, and recording it as well would delete it twice. The cast is unchecked and relies on the
  // fixed plug-in name; a null result passes through as null.
  CVideoWidget* Create(QWidget* parent) {
    GenericPluginParams params("VSrvVideoWidgetPlugin", parent);
    IZtPlugin* p = CFactory::Instance()->CreatePlugin(&params);
    auto* tile = static_cast<CVideoWidget*>(p);
    if (tile != nullptr && parent == nullptr) m_parentless.push_back(tile);
    return tile;
  }
  // The cells are held by pointer, so a returned frame stays valid while the vector grows. A null
  // name leaves the object name empty.
  QFrame* Cell(const char* name) {
    m_cells.push_back(std::make_unique<QFrame>());
    if (name != nullptr) m_cells.back()->setObjectName(QString::fromLatin1(name));
    return m_cells.back().get();
  }

  std::vector<std::unique_ptr<QFrame>> m_cells;
  // Owning raw pointers: a test that gets rid of such a tile itself must take its entry out first.
  std::vector<CVideoWidget*> m_parentless;
};

TEST_F(VideoTilePluginTest, TheFactoryKeepsOnePrototypeAndClonesTilesNamedAfterTheirCells) {
  std::vector<CVideoWidget*> tiles;
  for (const char* cell : {"Cell0", "Cell1", "Cell2", "Cell3"}) {
    CVideoWidget* tile = Create(Cell(cell));
    ASSERT_NE(tile, nullptr) << cell;
    tiles.push_back(tile);
  }
  EXPECT_TRUE(TileLibraryLoaded());
  int rows = 0;
  for (const QString& line : CFactory::Instance()->Registry())
    if (line.startsWith(QStringLiteral("VSrvVideoWidgetPlugin"))) ++rows;
  EXPECT_EQ(rows, 1) << "one prototype for all tiles";

  const char* const names[] = {"VideoWidget_Cell0", "VideoWidget_Cell1", "VideoWidget_Cell2",
                               "VideoWidget_Cell3"};
  // Each Create above was given a new cell, so tile i sits in m_cells[i].
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    SCOPED_TRACE(names[i]);
    QLabel* label = tiles[i];
    EXPECT_EQ(label->objectName(), QString::fromLatin1(names[i]));
    EXPECT_EQ(label->parentWidget(), m_cells[i].get());
    EXPECT_EQ(tiles[i]->GetWidgetParent(), m_cells[i].get());
    EXPECT_EQ(tiles[i]->GetPluginName(), QStringLiteral("VSrvVideoWidgetPlugin"));
    EXPECT_TRUE(tiles[i]->GetPluginType().isEmpty());
    EXPECT_TRUE(tiles[i]->GetPluginSubType().isEmpty());
    // These compare addresses, not values: the tiles must share the very same count and key name.
    // RefCnt() below is the tile's own count.
    EXPECT_EQ(tiles[i]->GetNonSingletonRefCntPtr(), tiles[0]->GetNonSingletonRefCntPtr());
    EXPECT_EQ(tiles[i]->GetLibraryKeyNamePtr(), tiles[0]->GetLibraryKeyNamePtr());
    EXPECT_EQ(tiles[i]->GetQLibrary(), tiles[0]->GetQLibrary());
    EXPECT_EQ(tiles[i]->RefCnt(), 1);
  }
  EXPECT_NE(tiles[0]->GetQLibrary(), nullptr) << "the clones carry the prototype's library";
  EXPECT_NE(tiles[0], tiles[1]);
}

TEST_F(VideoTilePluginTest, TheSharedCountRisesByOnePerCloneAndFallsWithEachTile) {
  CVideoWidget* first = Create(Cell("Cell0"));
  ASSERT_NE(first, nullptr);
  CRefCnt* shared = first->GetNonSingletonRefCntPtr();
  // A baseline, so that only differences are checked: with n here, the count goes n+1, n+2, n+1
  // and back to n.
  const int afterOne = shared->RefCnt();
  CVideoWidget* second = Create(Cell("Cell1"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(shared->RefCnt(), afterOne + 1);
  CVideoWidget* third = Create(nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(shared->RefCnt(), afterOne + 2);
  // The prototype and the first tile keep the count above 0 while the others go.
  m_cells.pop_back();
  // Cell1 was the last cell, as the third tile has none, so its removal deleted the second tile.
  EXPECT_EQ(shared->RefCnt(), afterOne + 1);
  // Forgotten before its last reference goes, or TearDown would delete the third tile again.
  m_parentless.clear();
  EXPECT_EQ(third->Release(-1), 0);
  EXPECT_EQ(shared->RefCnt(), afterOne);
}

TEST_F(VideoTilePluginTest, ATileWithoutAParentOrWithAnUnnamedOneIsNamedAsSuch) {
  CVideoWidget* alone = Create(nullptr);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(static_cast<QLabel*>(alone)->objectName(), QStringLiteral("VideoWidget"));
  EXPECT_EQ(alone->GetWidgetParent(), nullptr);
  EXPECT_EQ(alone->AsyncHandler(), nullptr) << "a tile without a parent gets no reply sink";

  CVideoWidget* unnamed = Create(Cell(nullptr));
  ASSERT_NE(unnamed, nullptr);
  // Having a parent brings the underscore, even when the cell's name after it is empty.
  EXPECT_EQ(static_cast<QLabel*>(unnamed)->objectName(), QStringLiteral("VideoWidget_"));
  EXPECT_NE(unnamed->AsyncHandler(), nullptr);
}

}  // namespace

// AudioTabAgentsTest.cpp: the audio tab through the factory, with plug-ins under the audio agents' names
// that are not audio agents.
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/VSrvAudioTab.h"

#include <gtest/gtest.h>

namespace {

// What is not an audio agent is given back at once and the page goes without it.
TEST(AudioTabAgentsTest, PluginsOfTheAgentsNamesThatAreNotAudioAgentsAreTakenAsMissing) {
  GUI_APP_OR_SKIP();
  CFactory* f = CFactory::Instance();
  ASSERT_TRUE(f->InitializeFrom(QStringLiteral(ZT_AUDIOTAB_CATALOGUE)));
  IZtPlugin* plugin = f->GetPlugin("VSrvAudioTab");
  ASSERT_NE(plugin, nullptr);
  auto* tab = dynamic_cast<CVSrvAudioTab*>(plugin);
  ASSERT_NE(tab, nullptr);
  IZtPlugin* input = f->GetPlugin("GuiAudioInputAg");
  IZtPlugin* output = f->GetPlugin("GuiAudioOutputAg");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  const int inputs = input->RefCnt();
  const int outputs = output->RefCnt();
  tab->CreateAgents();
  EXPECT_EQ(input->RefCnt(), inputs);
  EXPECT_EQ(output->RefCnt(), outputs);
  EXPECT_EQ(tab->ApplyChanges(), 0);
  tab->CancelChanges();
  output->Release(-1);
  input->Release(-1);
  plugin->Release(-1);
  f->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

}  // namespace

// SecureCommandTest.cpp: system commands while the control point's security checks their signature.
#include "SystemCommandFixture.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/ZentorrSecurity.h"

using namespace hosttest;

TEST_F(SystemCommandTest, WithValidationOnlyASignedCommandIsTaken) {
  port = Listen();
  ASSERT_NE(port, 0);
  ZentorrSecurity* security = root->GetSecurity();
  ASSERT_NE(security, nullptr);
  security->SetUUID("uuid:cmd-root");
  ExportedPrivateKey* privateKey = new ExportedPrivateKey();
  ExportedPublicKey* publicKey = new ExportedPublicKey();
  security->GenerateKeyPair(privateKey, publicKey);
  security->SetLocalKeyPair(privateKey, publicKey);
  privateKey->Release(-1);
  publicKey->Release(-1);
  security->Disable();  // signing on
  std::string text = Command("Signed", nullptr);
  ASSERT_EQ(security->InsertSecurityPragma(text), 1);
  std::string changed = Command("Changed", nullptr);
  ASSERT_EQ(security->InsertSecurityPragma(changed), 1);
  changed[changed.size() - 3] = static_cast<char>(changed[changed.size() - 3] ^ 1);
  security->Enable(1);

  Deliver(Command("Unsigned", nullptr));
  EXPECT_EQ(Ran("Unsigned"), 0);
  Deliver(text);
  EXPECT_EQ(Ran("Signed"), 3);
  Deliver(changed);
  EXPECT_EQ(Ran("Changed"), 0);
  security->Reset();
}

// SecurityConfigTest.cpp: the security configuration: keys, mode, peers, "security" form.
#include "System/SecurityConfig.h"

#include "KeyTestSupport.h"
#include "ZtTesting/LogCapture.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vttest::New;

namespace {

class SecurityConfigTest : public zttest::LibMapFixture {
 protected:
  void SetUp() override {
    zttest::LibMapFixture::SetUp();
    keytest::Generate(256, m_device);
    ASSERT_EQ(m_public->FromAutoSExp(m_device.publicKey), 1);
    ASSERT_EQ(m_private->FromAutoSExp(m_device.privateKey), 1);
    ASSERT_EQ(m_server->FromBase64("AQID", "AQAB="), 1);
  }

  /// The XML texts of the device's keys under their element names.
  std::string KeyElements() {
    std::string publicText;
    std::string privateText;
    EXPECT_EQ(m_public->ToStr("publicKey", publicText), 1);
    EXPECT_EQ(m_private->ToStr("privateKey", privateText), 1);
    return publicText + privateText;
  }

  keytest::KeyPair m_device;
  New<ExportedPublicKey> m_public;
  New<ExportedPrivateKey> m_private;
  New<ExportedPublicKey> m_server;
};

std::vector<std::string> Names(SecurityConfig& config) {
  std::vector<std::string> names;
  for (const std::string& child : vttest::Written(config)) names.push_back(child.substr(0, child.find('=')));
  return names;
}

}  // namespace

TEST_F(SecurityConfigTest, DefaultsAndClear) {
  New<SecurityConfig> config;
  EXPECT_EQ(config->GetMode(), 2u);
  EXPECT_EQ(config->IsRegistered(), 0);
  config->SetUuid("uuid:1");
  config->SetServerUdn("uuid:server");
  config->SetRegistered(1);
  ASSERT_EQ(config->SetPublicKey(m_public.p), 1);
  config->Clear();
  EXPECT_EQ(config->GetMode(), 0u);
  EXPECT_EQ(config->IsRegistered(), 0);
  EXPECT_EQ(config->GetServerUdn(), "");
  EXPECT_EQ(config->GetUuid(), "uuid:1");
  // Without a held key the given key is emptied.
  New<ExportedPublicKey> out;
  EXPECT_EQ(config->GetPublicKey(out.p), 1);
  EXPECT_EQ(*out == *New<ExportedPublicKey>(), 1);
  EXPECT_EQ(config->GetPublicKey(nullptr), 0);
  config->SetMode(1);
  EXPECT_EQ(config->GetMode(), 1u);
}

TEST_F(SecurityConfigTest, RoundTripKeepsKeysPeersAndRegistration) {
  // Nothing of the configuration may reach the log.
  zttest::LogCapture log;
  New<SecurityConfig> config;
  ASSERT_EQ(config->SetPublicKey(m_public.p), 1);
  config->SetPrivateKey(m_private.p);
  ASSERT_EQ(config->SetServerPublicKey(m_server.p), 1);
  ASSERT_EQ(config->SetLocatorPublicKey(m_server.p), 1);
  config->SetServerUdn("uuid:server");
  config->SetLocatorUdn("uuid:locator");
  config->SetRegistered(1);
  config->SetMode(1);
  config->SetUuid("uuid:device");
  EXPECT_EQ(Names(*config),
            (std::vector<std::string>{"publicKey", "privateKey", "mode", "serverUdn", "serverKey",
                                      "locatorUdn", "locatorKey", "isRegistered"}));

  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "security", nullptr);
  doc.AppendElement(root);
  ASSERT_EQ(config->ToXML(root), 1);
  New<SecurityConfig> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(back->GetMode(), 3u);
  EXPECT_EQ(back->IsRegistered(), 1);
  EXPECT_EQ(back->GetServerUdn(), "uuid:server");
  EXPECT_EQ(back->GetLocatorUdn(), "uuid:locator");
  // The uuid is read but never written.
  EXPECT_EQ(back->GetUuid(), "");

  New<ExportedPublicKey> pub;
  New<ExportedPrivateKey> priv;
  New<ExportedPublicKey> server;
  New<ExportedPublicKey> locator;
  EXPECT_EQ(back->GetPublicKey(pub.p), 1);
  EXPECT_EQ(back->GetPrivateKey(priv.p), 1);
  EXPECT_EQ(back->GetServerPublicKey(server.p), 1);
  EXPECT_EQ(back->GetLocatorPublicKey(locator.p), 1);
  EXPECT_EQ(*pub == *m_public, 1);
  EXPECT_EQ(*priv == *m_private, 1);
  EXPECT_EQ(*server == *m_server, 1);
  EXPECT_EQ(*locator == *m_server, 1);

  // The private key read back still signs with libgcrypt.
  GCryAutoSExp privateKey;
  ASSERT_EQ(priv->ToAutoSExp(privateKey), 1);
  GCryAutoSExp data;
  gcry_sexp_t handle = nullptr;
  ASSERT_EQ(gcry_sexp_build(&handle, nullptr, "(data(flags raw)(value #0102#))"), 0u);
  data.Reset(handle);
  gcry_sexp_t signature = nullptr;
  EXPECT_EQ(gcry_pk_sign(&signature, data.Get(), privateKey.Get()), 0u);
  GCryAutoSExp signatureHolder(signature);
  EXPECT_EQ(gcry_pk_verify(signature, data.Get(), m_device.publicKey.Get()), 0u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SecurityConfigTest, ServerKeyNeedsTheServerUdn) {
  New<SecurityConfig> config;
  ASSERT_EQ(config->SetServerPublicKey(m_server.p), 1);
  EXPECT_EQ(Names(*config), (std::vector<std::string>{"publicKey", "privateKey", "mode", "isRegistered"}));
  // "serverKey" follows the UDN, also without a key.
  New<SecurityConfig> udnOnly;
  udnOnly->SetServerUdn("uuid:server");
  EXPECT_EQ(Names(*udnOnly), (std::vector<std::string>{"publicKey", "privateKey", "mode", "serverUdn",
                                                       "serverKey", "isRegistered"}));
}

TEST_F(SecurityConfigTest, ModeIsReadWithTheSigningBit) {
  const struct {
    const char* mode;
    unsigned int stored;
  } kCases[] = {{"0", 2}, {"1", 3}, {"5", 7}, {"abc", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    New<SecurityConfig> config;
    config->SetMode(0);
    EXPECT_EQ(vttest::Read(*config, KeyElements() + "<mode>" + c.mode + "</mode>"), 1);
    EXPECT_EQ(config->GetMode(), c.stored);
  }
}

TEST_F(SecurityConfigTest, RequiredPartsFailInOrderKeepingWhatWasStored) {
  New<SecurityConfig> config;
  std::string publicText;
  ASSERT_EQ(m_public->ToStr("publicKey", publicText), 1);
  // Without "privateKey" the read fails, but the public key is replaced.
  EXPECT_EQ(vttest::Read(*config, publicText + "<mode>1</mode>"), 0);
  New<ExportedPublicKey> out;
  EXPECT_EQ(config->GetPublicKey(out.p), 1);
  EXPECT_EQ(*out == *m_public, 1);
  EXPECT_EQ(config->GetMode(), 2u);
  // Without "mode" likewise.
  EXPECT_EQ(vttest::Read(*config, KeyElements()), 0);
  EXPECT_EQ(config->GetMode(), 2u);
  // Optional parts and unknown elements: absent ones keep their values.
  config->SetServerUdn("uuid:kept");
  EXPECT_EQ(vttest::Read(*config, KeyElements() + "<mode>0</mode><isRegistered>7</isRegistered>"
                                                  "<uuid>uuid:read</uuid><other/>"),
            1);
  EXPECT_EQ(config->GetServerUdn(), "uuid:kept");
  EXPECT_EQ(config->IsRegistered(), 0);
  EXPECT_EQ(config->GetUuid(), "uuid:read");
}

TEST_F(SecurityConfigTest, ConfigurationWithoutKeysDoesNotReadBack) {
  New<SecurityConfig> config;
  const std::vector<std::string> written = vttest::Written(*config);
  ASSERT_GE(written.size(), 1u);
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "security", nullptr);
  doc.AppendElement(root);
  ASSERT_EQ(config->ToXML(root), 1);
  XMLElement nbuff;
  ASSERT_EQ(root.GetElementByNameIdx("nbuff", 0, nbuff), 1);
  EXPECT_EQ(nbuff.GetElementValue(), "");
  New<SecurityConfig> back;
  EXPECT_EQ(back->FromXML(root), 0);
}

TEST_F(SecurityConfigTest, NullArgumentsAreRefusedWithTheirNames) {
  New<SecurityConfig> config;
  const struct {
    std::function<void()> call;
    const char* arg;
    const char* op;
    unsigned line;
  } kCases[] = {
      {[&] { config->SetUuid(nullptr); }, "uuid", "SecurityConfig::SetUuid", 54},
      {[&] { config->SetServerUdn(nullptr); }, "serverUdn", "SecurityConfig::SetServerUdn", 74},
      {[&] { config->SetLocatorUdn(nullptr); }, "locatorUdn", "SecurityConfig::SetLocatorUdn", 88},
      {[&] { config->SetPublicKey(nullptr); }, "pKey", "SecurityConfig::SetPublicKey", 120},
      {[&] { config->SetPrivateKey(nullptr); }, "pKey", "SecurityConfig::SetPrivateKey", 153},
      {[&] { config->SetLocatorPublicKey(nullptr); }, "pKey", "SecurityConfig::SetLocatorPublicKey", 186},
      {[&] { config->SetServerPublicKey(nullptr); }, "pKey", "SecurityConfig::SetServerPublicKey", 219},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.op);
    vttest::ExpectInvalidArg(c.call, c.arg, c.op, "SecurityConfig", c.line);
  }
}

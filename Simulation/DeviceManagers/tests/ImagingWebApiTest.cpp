// ImagingWebApiTest.cpp: a simulated thermal camera's imaging configuration, its answers and its bounds.
#include "../SimDevice/ImagingWebApi.h"

#include "SystemManagerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using simdevice::ImagingWebApi;

// The requests, their SOAPAction and the expected answers are all built from this one namespace.
constexpr const char* kNamespace = "http://api.varno.com/api/ImagingConfiguration/1";

// The head comes without its closing blank line and without a Content-Length, which is the form
// Answer takes; Request adds both for use over a connection.
std::string Head(const std::string& operation,
                 const std::string& line = "POST /control/ImagingConfiguration-1 HTTP/1.1") {
  return line + "\r\nHost: 127.0.0.1:80\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" +
         kNamespace + "/" + operation + "\"";
}

// The request body the console's client posts (its golden form), with `palette`.
std::string SetBody(const std::string& palette) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
             "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ImagingConfiguration=\"") +
         kNamespace + "\"><SOAP-ENV:Body><ImagingConfiguration:SetColorPalette><ColorPalette>" + palette +
         "</ColorPalette></ImagingConfiguration:SetColorPalette></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The length counts the bytes of the body alone. The first line break closes the last header of
// `head`, which must therefore not end in one itself.
std::string Request(const std::string& head, const std::string& body) {
  return head + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ImagingWebApiTest, SetsAKnownPaletteAndRefusesEverythingElse) {
  // The action ends like a valid one, but its namespace holds a raw "<". An answer that repeated
  // it unescaped would no longer be well-formed XML.
  const std::string quoted = "POST /control/ImagingConfiguration-1 HTTP/1.1\r\nSOAPAction: \"http://x/a<b" +
                             std::string("/api/ImagingConfiguration/1/SetColorPalette\"");
  // Each row gives a request, the start of the status line it must get and the palette held
  // afterwards.
  const struct {
    const char* what;
    std::string head;
    std::string body;
    const char* status;
    const char* palette;
  } cases[] = {
      {"black hot", Head("SetColorPalette"), SetBody("BlackHot"), "HTTP/1.1 200 ", "BlackHot"},
      {"rainbow", Head("SetColorPalette"), SetBody("Rainbow"), "HTTP/1.1 200 ", "Rainbow"},
      {"white hot, blanks around it", Head("SetColorPalette"), SetBody(" WhiteHot\n"), "HTTP/1.1 200 ",
       "WhiteHot"},
      {"a palette the camera lacks", Head("SetColorPalette"), SetBody("Sepia"), "HTTP/1.1 500 ", "WhiteHot"},
      {"a palette by its number", Head("SetColorPalette"), SetBody("2"), "HTTP/1.1 500 ", "WhiteHot"},
      {"no palette", Head("SetColorPalette"), "<x/>", "HTTP/1.1 500 ", "WhiteHot"},
      {"another operation", Head("CalibrateNow"), SetBody("BlackHot"), "HTTP/1.1 500 ", "WhiteHot"},
      {"another service's action",
       "POST /control/ImagingConfiguration-1 HTTP/1.1\r\nSOAPAction: "
       "\"urn:schemas-varno-com:service:PTZControl:1#SetColorPalette\"",
       SetBody("BlackHot"), "HTTP/1.1 500 ", "WhiteHot"},
      {"a namespace that would break the answer", quoted, SetBody("BlackHot"), "HTTP/1.1 500 ", "WhiteHot"},
      {"another path", Head("SetColorPalette", "POST /control/ImagingConfiguration-10 HTTP/1.1"),
       SetBody("BlackHot"), "HTTP/1.1 404 ", "WhiteHot"},
      {"GET", Head("SetColorPalette", "GET /control/ImagingConfiguration-1 HTTP/1.1"), SetBody("BlackHot"),
       "HTTP/1.1 405 ", "WhiteHot"},
      {"no request line", "POST", SetBody("BlackHot"), "HTTP/1.1 400 ", "WhiteHot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row has a new object, which starts at WhiteHot. That is why a refused request is
    // expected to leave WhiteHot, whatever the rows before it set.
    ImagingWebApi api;
    const std::string answer = api.Answer(c.head, c.body);
    // rfind from position 0 matches only at the very start. The space after the code belongs to
    // the expected text, so the whole status code is compared.
    EXPECT_EQ(answer.rfind(c.status, 0), 0U) << answer;
    EXPECT_EQ(api.Palette(), c.palette);
    if (std::string(c.status) == "HTTP/1.1 200 ") {
      EXPECT_NE(answer.find("<ImagingConfiguration:SetColorPaletteResponse/>"), std::string::npos) << answer;
      EXPECT_NE(answer.find(std::string("xmlns:ImagingConfiguration=\"") + kNamespace + "\""),
                std::string::npos)
          << answer;
    }
    // Checked for every row, though the row with the broken namespace is the one that could fail
    // it.
    EXPECT_EQ(answer.find("a<b"), std::string::npos) << answer;
  }
}

TEST(ImagingWebApiTest, TellsThePaletteItHolds) {
  ImagingWebApi api;
  // The same object takes both requests, so the second answer shows that the palette outlasts the
  // request that set it.
  ASSERT_EQ(api.Answer(Head("SetColorPalette"), SetBody("Rainbow")).rfind("HTTP/1.1 200 ", 0), 0U);
  const std::string answer = api.Answer(Head("GetColorPalette"), "<x/>");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0U) << answer;
  EXPECT_NE(answer.find("<ImagingConfiguration:GetColorPaletteResponse><ColorPalette>Rainbow</ColorPalette>"),
            std::string::npos)
      << answer;
}

// Over loopback: a body up to its bound is read and answered, one byte more is refused unread, and
// so is a head past its bound or a request without a length.
TEST(ImagingWebApiTest, ServesOneRequestAConnectionWithinItsBounds) {
  ImagingWebApi api;
  std::string error;
  // Port 0 lets the system choose a free port, which Port tells once the server has started.
  ASSERT_TRUE(api.Start("127.0.0.1", 0, &error)) << error;
  ASSERT_GT(api.Port(), 0);
  // Each call is an exchange of its own with the running server, while `api` is read directly to
  // see what the request changed.
  const auto send = [&](const std::string& request) {
    return smtest::Exchange("127.0.0.1", api.Port(), request, 10);
  };

  std::string full = SetBody("BlackHot");
  // Blanks after the envelope bring the body to exactly the bound without changing its meaning.
  // The subtraction is unsigned and relies on the envelope being shorter than the bound.
  full.append(ImagingWebApi::kMaxBodyBytes - full.size(), ' ');
  std::string answer = send(Request(Head("SetColorPalette"), full));
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0U) << answer;
  EXPECT_EQ(api.Palette(), "BlackHot");

  std::string over = SetBody("Rainbow");
  // One byte more than the bound. It asks for Rainbow, so a request that was carried out in spite
  // of its 413 would show in the palette, which has to remain BlackHot.
  over.append(ImagingWebApi::kMaxBodyBytes + 1 - over.size(), ' ');
  answer = send(Request(Head("SetColorPalette"), over));
  EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0U) << answer;
  EXPECT_EQ(api.Palette(), "BlackHot");

  // The head, blank line excluded, at its bound and one byte past it.
  const std::string body = SetBody("Rainbow");
  // With 0 extra the head is exactly kMaxHeadBytes long and is accepted; with 1 it is a byte too
  // long and gets 431.
  for (const std::size_t extra : {0, 1}) {
    SCOPED_TRACE(extra);
    std::string head =
        Head("SetColorPalette") + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nX-Pad: ";
    // `head` already ends in "X-Pad: ", so the filler becomes that header's value and the size of
    // the whole head comes out exact.
    head.append(ImagingWebApi::kMaxHeadBytes + extra - head.size(), 'p');
    answer = send(head + "\r\n\r\n" + body);
    EXPECT_EQ(answer.rfind(extra == 0 ? "HTTP/1.1 200 " : "HTTP/1.1 431 ", 0), 0U) << answer.substr(0, 80);
  }
  // The first of the two requests set it, and the refused second one did not disturb it.
  EXPECT_EQ(api.Palette(), "Rainbow");

  // A chunked body announces no length in advance, so there is nothing to hold against the body's
  // bound; the server answers 411 instead of reading chunks.
  answer = send(Head("SetColorPalette") + "\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 411 ", 0), 0U) << answer;
  api.Stop();
}

}  // namespace

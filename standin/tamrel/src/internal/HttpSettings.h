// The limits every HTTP request of the library runs under. They are process-wide; the library
// only reads them, and its own tests lower the deadlines so that a hostile peer is given up on
// within a second or two.
#pragma once

#include <chrono>
#include <string>

#include <tamrel/Export.h>


namespace tamrel {
namespace internal {

struct HttpSettings {
  // The whole request, from name resolution to the last byte of the response.
  std::chrono::milliseconds deadline{std::chrono::minutes(5)};
  // Name resolution, connection and the TLS handshake.
  std::chrono::milliseconds connectDeadline{std::chrono::seconds(10)};
  // A transfer slower than this many bytes per second for lowSpeedTime ends the request.
  long lowSpeedBytesPerSecond = 1024;
  std::chrono::seconds lowSpeedTime{30};
  // PEM certificates trusted in place of the system's trust store; empty: the system's.
  std::string trustedCertificates;
};

// Exported for the library's own tests, the only callers outside the library.
TAMREL_API HttpSettings httpSettings();
TAMREL_API void setHttpSettings(const HttpSettings& settings);

}  // namespace internal
}  // namespace tamrel

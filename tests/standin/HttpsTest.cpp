// https against a TLS server in the test process, whose certificate is made here, at run time
// (a fresh key, self-signed, for the address 127.0.0.1 only). The library must refuse it while
// the system's trust store is in force, refuse it for another host name even when it is
// trusted, and read through it once it is trusted for the name used.
#if !defined(_WIN32)

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include "Loopback.h"
#include "standin/tamrel/src/internal/HttpSettings.h"

namespace {

struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
  void operator()(SSL* p) const { SSL_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// A fresh key and a self-signed certificate for IP 127.0.0.1, valid for an hour.
struct Identity {
  Owned<EVP_PKEY> key{EVP_EC_gen("P-256")};
  Owned<X509> certificate{X509_new()};

  Identity() {
    X509* c = certificate.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    X509_gmtime_adj(X509_getm_notBefore(c), -60);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600);
    X509_set_pubkey(c, key.get());
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(c, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, c, c, nullptr, nullptr, 0);
    X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(c, names, -1);
    X509_EXTENSION_free(names);
    X509_sign(c, key.get(), EVP_sha256());
  }

  std::string Pem() const {
    Owned<BIO> out(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(out.get(), certificate.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<size_t>(size));
  }
};

// Serves one TLS connection with a canned response; gives up after five seconds of silence.
class TlsServer {
 public:
  explicit TlsServer(const Identity& identity) : context_(SSL_CTX_new(TLS_server_method())) {
    SSL_CTX_use_certificate(context_.get(), identity.certificate.get());
    SSL_CTX_use_PrivateKey(context_.get(), identity.key.get());
    port_ = loopback::Bind(listener_, true);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TlsServer() { thread_.join(); }

  uint16_t port() const { return port_; }

 private:
  void Serve() {
    sigset_t pipe;  // a client that gives up mid-handshake makes writes fail, not kill the process
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    pollfd p{listener_.fd, POLLIN, 0};
    if (port_ == 0 || ::poll(&p, 1, 5000) <= 0) return;
    loopback::Socket client(::accept(listener_.fd, nullptr, nullptr));
    if (client.fd < 0) return;
    timeval limit{5, 0};
    ::setsockopt(client.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(client.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    Owned<SSL> tls(SSL_new(context_.get()));
    SSL_set_fd(tls.get(), client.fd);
    if (SSL_accept(tls.get()) == 1) {  // fails when the client refuses the certificate
      std::string request;
      char chunk[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(tls.get(), chunk, sizeof chunk);
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
      }
      const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure";
      SSL_write(tls.get(), response.data(), static_cast<int>(response.size()));
      SSL_shutdown(tls.get());
    }
    ERR_clear_error();
  }

  Owned<SSL_CTX> context_;
  loopback::Socket listener_;
  uint16_t port_ = 0;
  std::thread thread_;
};

// The Error message of a read of the URL; "" when it succeeds, with the body in body.
std::string Read(const std::string& url, std::string& body) {
  try {
    auto access = tamrel::RandomAccessFactory::openHTTPRead(tamrel::Uri(url), "GET", tamrel::HTTPHeaders());
    body.assign(access->size(), '\0');
    access->read(0, body.size(), &body[0]);
    return "";
  } catch (const tamrel::Error& e) {
    return e.what();
  }
}

class Https : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = tamrel::internal::httpSettings(); }
  void TearDown() override { tamrel::internal::setHttpSettings(saved_); }
  void Trust(const std::string& pem) {
    tamrel::internal::HttpSettings settings = saved_;
    settings.trustedCertificates = pem;
    tamrel::internal::setHttpSettings(settings);
  }

  const Identity identity_;

 private:
  tamrel::internal::HttpSettings saved_;
};

TEST_F(Https, TheCertificateIsChecked) {
  ASSERT_TRUE(identity_.key && identity_.certificate);
  std::string body;
  {
    TlsServer server(identity_);
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    const std::string message = Read(url, body);
    EXPECT_EQ(message.rfind("no trusted TLS connection to " + url, 0), 0u) << message;
    EXPECT_NE(message.find("certificate"), std::string::npos) << message;
  }
  Trust(identity_.Pem());
  {
    TlsServer server(identity_);
    const std::string url = "https://localhost:" + std::to_string(server.port()) + "/";
    const std::string message = Read(url, body);
    EXPECT_EQ(message.rfind("no trusted TLS connection to " + url, 0), 0u) << message;
  }
  {
    TlsServer server(identity_);
    EXPECT_EQ(Read("https://127.0.0.1:" + std::to_string(server.port()) + "/data", body), "");
    EXPECT_EQ(body, "secure");
  }
}

}  // namespace

#endif  // !_WIN32

// Fixtures several real-engine tests share: an untrusted certificate and the engine's processes.
#include "harness.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace e2e {

// Builds the certificate with OpenSSL and hands it to GLib as PEM text in memory, so no file is
// written. The caller owns the result, which is null when GLib rejects the text.
GTlsCertificate* self_signed_certificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starts a minute back, so the certificate is already valid when first served.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 60 * 60);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  // It names the address it is served from: the one fault left is that nobody trusted signed it.
  X509_EXTENSION* alt = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(cert, alt, -1);
  X509_EXTENSION_free(alt);
  // Signed last: the signature covers every field and the extension set above.
  X509_sign(cert, key, EVP_sha256());
  BIO* pem = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(pem, cert);
  PEM_write_bio_PrivateKey(pem, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* text = nullptr;
  // `text` points into the BIO's own buffer, so the BIO must outlive the parsing below.
  const long size = BIO_get_mem_data(pem, &text);
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_pem(text, size, &error);
  if (error) {
    g_printerr("self-signed certificate: %s\n", error->message);
    g_error_free(error);
  }
  BIO_free(pem);
  X509_free(cert);
  EVP_PKEY_free(key);
  return certificate;
}

namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened, as when a process exits during the scan.
std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::set<int> web_processes() {
  std::map<int, int> parent;
  std::set<int> web;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    // "pid (comm) state ppid ...": the name may hold spaces, so read after its last parenthesis.
    const std::string stat = read_text(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // Skips the parenthesis and the space: "12 (a b) S 7" leaves "S 7", so ppid is 7.
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    parent[pid] = ppid;
    // Linux keeps 15 characters of a process name, hence the cut-off spelling; the newline is part
    // of the file.
    if (read_text(entry.path() / "comm") == "WebKitWebProces\n") web.insert(pid);
  }
  std::set<int> ours;
  // Climbs from each web process through its ancestors, since a sandbox wrapper may stand between:
  // with 40 under 30 under this process, 40 is kept. Stops at pid 1 or at a parent the scan did
  // not record.
  for (int pid : web)
    for (int up = pid; up > 1 && parent.count(up); up = parent[up])
      if (parent[up] == getpid()) ours.insert(pid);
  return ours;
}

}  // namespace e2e

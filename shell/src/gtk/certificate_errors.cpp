/*
 * Makes certificate failures final and puts them in the log. The policy is set once on a web
 * context's data manager and so covers every view of that context, while the logging is connected
 * view by view. The signal handler only turns the error flags into words; it does not influence
 * the load.
 */
#include "certificate_errors.hpp"

#include <string>

namespace casement::gtk {
namespace {

// Several flags can be set at once; their phrases are joined in table order. BAD_IDENTITY with
// EXPIRED gives "does not name this site, has expired".
std::string describe(GTlsCertificateFlags errors) {
  static constexpr struct {
    GTlsCertificateFlags flag;
    const char* words;
  } reasons[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, "is not signed by a trusted authority"},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, "does not name this site"},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, "is not valid yet"},
      {G_TLS_CERTIFICATE_EXPIRED, "has expired"},
      {G_TLS_CERTIFICATE_REVOKED, "was revoked"},
      {G_TLS_CERTIFICATE_INSECURE, "uses an insecure algorithm"},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, "could not be verified"},
  };
  std::string text;
  for (const auto& reason : reasons)
    if (errors & reason.flag) text += (text.empty() ? "" : ", ") + std::string(reason.words);
  // Reached with empty text when no flag in the table is set, so the log sentence still has an
  // ending.
  return text.empty() ? "could not be verified" : text;
}

gboolean on_failure(WebKitWebView*, const char* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                    gpointer) {
  g_warning("casement: %s was not loaded: its certificate %s", uri,
            describe(errors).c_str());
  return FALSE;  // the load then fails with a TLS error, and the shell shows its error page
}

}  // namespace

void fail_certificate_errors(WebKitWebContext* web_context) {
  webkit_website_data_manager_set_tls_errors_policy(
      webkit_web_context_get_website_data_manager(web_context), WEBKIT_TLS_ERRORS_POLICY_FAIL);
}

void log_certificate_errors(WebKitWebView* webview) {
  g_signal_connect(webview, "load-failed-with-tls-errors", G_CALLBACK(on_failure), nullptr);
}

}  // namespace casement::gtk

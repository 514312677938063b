#pragma once
// The messages between the web-process extension and the shell, for both ends. A document that
// may call is named once, when it is made, under a number its web process gives it; its calls
// then carry only that number, the command's name and the arguments.

namespace casement::gtk {

// (t document, s origin, s url, as ancestors): a document that may call, as the engine reports
// it; ancestors are the origins of the frames around it, innermost first. No reply.
inline constexpr const char* document_message = "casement:document";
// (t document): the document can call no more (nothing in its web process can reach its
// function). No reply.
inline constexpr const char* document_gone_message = "casement:document-gone";
// (t document, ay name, v payload): one call; the name's bytes whole, the payload a JSON text
// (s) or bytes (ay). Replied to with a value or a failure.
inline constexpr const char* invoke_message = "casement:invoke";
// s json: the reply's name says how the call ended, so that its parameters are the one string
// the page settles with.
inline constexpr const char* value_message = "casement:value";
inline constexpr const char* failure_message = "casement:failure";

}  // namespace casement::gtk

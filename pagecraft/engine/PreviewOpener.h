#pragma once
// The engine opens its preview window through this hook, so it builds and is tested without the
// windows; the library's windows part sets it when the library loads.
namespace pagecraft {

class Report;

// Shows the preview of a report that has data and a page size; returns when the window closes.
using PreviewOpener = void (*)(Report& report);

void setPreviewOpener(PreviewOpener opener);

} // namespace pagecraft

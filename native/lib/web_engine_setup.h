#pragma once

namespace tobrenn {

// What the web engine needs before the application object exists: the URL schemes of the
// program's pages (the embedded page, the media address, the documents printed to PDF), OpenGL
// contexts shared between views, and no sandbox under the root account, where Chromium refuses
// to sandbox its renderers.
void prepareWebEngine();

}  // namespace tobrenn

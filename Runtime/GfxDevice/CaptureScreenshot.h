// Screenshots scripts ask for: the request is remembered, and at the end of the frame, after
// every camera and the GUI have drawn, the window is read back and written as an RGB PNG into
// the application's Documents folder.
#pragma once

#include <string>

// Replaces a request not yet served. A name that would leave the Documents folder is refused.
void CaptureScreenshot(const std::string& fileName);
// The pending request's full path, empty when there is none.
const std::string& GetPendingScreenshotPath();
// End of frame, main thread: serves and clears the pending request.
void CaptureScreenshotIfRequested();

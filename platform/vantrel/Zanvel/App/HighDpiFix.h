#pragma once

namespace Zanvel {
namespace App {

// Lets the windows follow the display's scale: sizes in device-independent pixels, pictures
// drawn at the display's density. Call before the application object exists.
void HighDpiFix();

} // namespace App
} // namespace Zanvel

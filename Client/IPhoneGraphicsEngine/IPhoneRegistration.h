#pragma once
#include <string>

// Binds the engine's class names to the OpenGL ES implementations, fills
// the three paths and starts the XML reader the model loader uses. Called
// once at launch, after the engine's own registrations. A non-empty
// dataFolder is the resource folder instead of the one beside the program.
void RegisterIPhoneGraphicsEngineClasses(const std::string& dataFolder = "");

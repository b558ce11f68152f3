/*
 * Fills the global factory so that asking for a class by its name yields the OpenGL ES
 * implementation, then prepares the paths and the XML library. The names are the lookup keys, so
 * they must match what callers ask for.
 */
#include "IPhoneGraphicsEngine/IPhoneRegistration.h"

#include <libxml/parser.h>

#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneTextTexture.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneSoundEngine/IPhoneSound.h"
#include "Platform/Paths.h"
#include "Utility/Factory.h"

void RegisterIPhoneGraphicsEngineClasses(const std::string& dataFolder)
{
    // Table order; "Viewport" replaces the engine's generic renderer.
    g_factory.RegisterClass<CViewport, IPhoneViewport>("Viewport");
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    g_factory.RegisterClass<CTextTexture, IPhoneTextTexture>("TextTexture");
    // The sound manager's Init registers its own "Sound" over this one.
    g_factory.RegisterClass<CSound, IPhoneSound>("Sound");
    g_factory.RegisterClass<CBoxNode, IPhoneBoxNode>("BoxNode");
    g_factory.RegisterClass<CQuadNode, IPhoneQuadNode>("QuadNode");
    g_factory.RegisterClass<CCamera, IPhoneCamera>("Camera");

    Platform::SetPlatformPaths(dataFolder);
    // libxml2 wants its global set-up done from one thread before several threads parse.
    xmlInitParser();
}

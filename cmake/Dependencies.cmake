# Third-party libraries. The engine layers may use the portable ones; only
# Platform/ and Client/ reach SDL, OpenGL ES, EGL and OpenAL (flak_client_deps).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(PNG REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(Freetype REQUIRED)
find_package(Boost REQUIRED COMPONENTS serialization)
pkg_check_modules(GLES1 REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(ODE REQUIRED IMPORTED_TARGET ode)

add_library(flak_engine_deps INTERFACE)
target_link_libraries(flak_engine_deps INTERFACE
  PkgConfig::ODE PNG::PNG LibXml2::LibXml2 Freetype::Freetype
  Boost::boost Boost::serialization)

add_library(flak_client_deps INTERFACE)
target_link_libraries(flak_client_deps INTERFACE
  SDL2::SDL2 PkgConfig::GLES1 PkgConfig::EGL PkgConfig::OPENAL)

# The text textures draw with DejaVu Sans; it ships in the resource folder.
find_file(FLAK_DEJAVU_SANS DejaVuSans.ttf
  PATHS /usr PATH_SUFFIXES share/fonts/truetype/dejavu REQUIRED)

# Installs a built VST3 bundle into a folder of bundles, replacing an earlier install of it whole:
# no file of an older version stays behind for a host to load.
#
#   cmake -DTESSARINE_BUNDLE=<built .vst3 folder> -DTESSARINE_BUNDLE_DESTINATION=<absolute folder>
#         -P TessarineInstallBundle.cmake
#
# ./build.sh installs into ~/.vst3 this way; the install rule in TessarinePlugin.cmake includes it
# for lib/vst3 under the prefix. Like every install rule it installs below DESTDIR when that is set.

# Without a trailing slash, so that the bundle folder itself is installed and replaced.
file(REAL_PATH "${TESSARINE_BUNDLE}" bundle)
get_filename_component(bundle_name "${bundle}" NAME)
if(NOT IS_DIRECTORY "${bundle}" OR NOT bundle_name MATCHES "\\.vst3$")
    message(FATAL_ERROR "No built VST3 bundle at \"${TESSARINE_BUNDLE}\"")
endif()

file(REMOVE_RECURSE "$ENV{DESTDIR}${TESSARINE_BUNDLE_DESTINATION}/${bundle_name}")
file(INSTALL "${bundle}" DESTINATION "${TESSARINE_BUNDLE_DESTINATION}" USE_SOURCE_PERMISSIONS)

# What `cmake --install` lays out, and the Debian package CPack makes of it (`cpack -G DEB`).
#
#   <prefix>/bin/varnesh, <prefix>/bin/varnesh-engine, <prefix>/bin/varnesh-pgn
#   <prefix>/share/varnesh/Resources/                     (the install rule of cmake/Varnesh.cmake)
#   <prefix>/share/applications/varnesh.desktop
#   <prefix>/share/icons/hicolor/<N>x<N>/apps/varnesh.png  (drawn by tools/assets/icon.py)
#   <prefix>/share/man/man6/varnesh.6.gz, varnesh-engine.6.gz, varnesh-pgn.6.gz
#   <prefix>/share/man/zh_TW/man6/varnesh.6.gz, <prefix>/share/man/vi/man6/varnesh.6.gz
#   <prefix>/share/doc/varnesh/copyright, changelog.gz
#
# The installed programs find their resources beside themselves (platform/base/FileUtils.h),
# so the prefix may be moved as a whole. The player's data is never written under the prefix:
# it lives in the user's XDG data folder ($XDG_DATA_HOME/varnesh, else ~/.local/share/varnesh).
#
# Installing copies what was built and builds nothing: build varnesh, varnesh-engine
# and varnesh-pgn (scripts/package does, in a Release build of its own), so that packaging a build folder does
# not build every test and benchmark in it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VARNESH_PACKAGE_MAINTAINER "Varnesh developers <varnesh@example.org>" CACHE STRING
    "Maintainer field of the Debian package (name <address>)")

set(_desktop ${PROJECT_SOURCE_DIR}/desktop)
set(_staged ${PROJECT_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${_staged})

foreach(_program varnesh varnesh-engine varnesh-pgn)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION bin)
  endif()
endforeach()

install(FILES ${_desktop}/varnesh.desktop DESTINATION share/applications)
install(DIRECTORY ${_desktop}/icons/hicolor DESTINATION share/icons)

# Manual pages and the changelog are installed compressed (gzip -9n: no name or time in the
# header, so the same text gives the same file), as Debian's policy has them.
function(_varnesh_gzip source target)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${source} with gzip")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

foreach(_page varnesh.6 varnesh-engine.6 varnesh-pgn.6)
  _varnesh_gzip(${_desktop}/${_page} ${_staged}/${_page}.gz)
  install(FILES ${_staged}/${_page}.gz DESTINATION share/man/man6)
endforeach()
# The game's page in the other languages it speaks, where man looks for them by the locale.
foreach(_locale zh_TW vi)
  file(MAKE_DIRECTORY ${_staged}/${_locale})
  _varnesh_gzip(${_desktop}/man/${_locale}/varnesh.6 ${_staged}/${_locale}/varnesh.6.gz)
  install(FILES ${_staged}/${_locale}/varnesh.6.gz DESTINATION share/man/${_locale}/man6)
endforeach()

# The date of the changelog entry is the configure time, or SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP VARNESH_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${_desktop}/debian/changelog.in ${_staged}/changelog @ONLY)
_varnesh_gzip(${_staged}/changelog ${_staged}/changelog.gz)
install(FILES ${_desktop}/debian/copyright ${_staged}/changelog.gz DESTINATION share/doc/varnesh)

# ---- the Debian package --------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnesh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Varnesh developers")
set(CPACK_PACKAGE_CONTACT "${VARNESH_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # varnesh_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_NAME varnesh)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VARNESH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps, run on the packaged programs; the fonts are no
# libraries (the screens ask fontconfig for them by name), so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-liberation2")
# Sharing a game opens a link or a mail through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "xiangqi (Chinese chess) against the computer or a friend")
# The first line of the field is the summary; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Varnesh is a game of xiangqi, the Chinese chess: play against the computer
at ten levels, or two players on one screen. It keeps a history of the
games with their replay and statistics of every level, in simplified or
traditional Chinese, English or Vietnamese.
.
繁體中文：Varnesh 是一款中國象棋遊戲，可以和十個關卡的電腦對弈，也可以
兩人在同一個螢幕上對弈；保存對局紀錄，可以複盤，並有每一關的戰績統計。
.
Tiếng Việt: Varnesh là trò chơi cờ tướng: đấu với máy ở mười cấp độ, hoặc
hai người trên cùng một màn hình. Trò chơi lưu các ván đã chơi để xem lại
và thành tích của từng cấp.
.
The package also holds varnesh-engine, the game's engine as a UCI engine
for other xiangqi programs, and varnesh-pgn, which checks and converts
xiangqi game files (Chinese, WXF and ICCS notation) and exports the saved
games.")
# Debian keeps the programs of games in /usr/games: the package moves the programs there from
# bin/ and starts the game from the menu by that path. /usr/games/../share/varnesh/Resources is
# the installed resource folder, as from bin/.
set(_layout ${PROJECT_BINARY_DIR}/install-files/debian-layout.cmake)
file(WRITE ${_layout} [=[
# Run by CPack on the staged files of the package, before it packs them.
set(_usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${_usr}/games")
foreach(_program varnesh varnesh-engine varnesh-pgn)
  if(EXISTS "${_usr}/bin/${_program}")
    file(RENAME "${_usr}/bin/${_program}" "${_usr}/games/${_program}")
  endif()
endforeach()
file(GLOB _left "${_usr}/bin/*")
if(NOT _left)
  file(REMOVE_RECURSE "${_usr}/bin")
endif()
set(_entry "${_usr}/share/applications/varnesh.desktop")
file(READ "${_entry}" _text)
string(REPLACE "\nExec=varnesh\n" "\nExec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/varnesh\n" _text "${_text}")
string(REPLACE "\nTryExec=varnesh\n" "\nTryExec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/varnesh\n" _text "${_text}")
file(WRITE "${_entry}" "${_text}")
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${_layout})
if(VARNESH_SANITIZE)
  # A sanitizer build packages for tests only; its file name says so, and no varnesh_*.deb is
  # taken for it.
  set(CPACK_DEBIAN_FILE_NAME "varnesh-sanitized_${PROJECT_VERSION}.deb")
endif()
# `cpack --config CPackSourceConfig.cmake` packs the sources without build folders or history.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")
include(CPack)

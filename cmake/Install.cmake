# cmake --install: the three programs; for the desktop tool a desktop entry, its icon in the
# hicolor sizes (made from the drawing in resources/Artwork.cpp) and an AppStream metainfo file;
# man pages made from each program's --help when help2man is there, compressed as man expects them.
include(GNUInstallDirs)

set(kestro_install_targets kestro kestro-sim)
if(TARGET KestroSetup)
  list(APPEND kestro_install_targets KestroSetup)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/KestroSetup.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/org.kestro.KestroSetup.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(kestro_icon_sizes 16 24 32 48 64 128 256)
  set(kestro_icon_files)
  foreach(size ${kestro_icon_sizes})
    list(APPEND kestro_icon_files ${PROJECT_BINARY_DIR}/icons/KestroSetup-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${kestro_icon_files}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:kestro_icon_files> ${PROJECT_BINARY_DIR}/icons ${kestro_icon_sizes}
    DEPENDS kestro_icon_files
    COMMENT "The icon's PNG files")
  add_custom_target(kestro_icons ALL DEPENDS ${kestro_icon_files})
  foreach(size ${kestro_icon_sizes})
    install(FILES ${PROJECT_BINARY_DIR}/icons/KestroSetup-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME KestroSetup.png)
  endforeach()
endif()
install(TARGETS ${kestro_install_targets} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(KESTRO_HELP2MAN help2man)
if(KESTRO_HELP2MAN)
  # help2man's NAME line: what each program is.
  set(kestro_man_name_kestro "set up a radar speed display sign from the command line")
  set(kestro_man_name_kestro-sim "a simulated radar speed display sign")
  set(kestro_man_name_KestroSetup "the desktop tool for setting up a radar speed display sign")
  # kestro's page holds every command's help, not only the list of commands.
  set(kestro_man_help_kestro --help-option=--help-all)
  set(kestro_man_pages)
  foreach(program ${kestro_install_targets})
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${KESTRO_HELP2MAN} --no-info --no-discard-stderr ${kestro_man_help_${program}}
              --name=${kestro_man_name_${program}} --output=${page}
              $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program}
      VERBATIM
      COMMENT "Man page of ${program} from its --help")
    list(APPEND kestro_man_pages ${page}.gz)
  endforeach()
  add_custom_target(kestro_man_pages ALL DEPENDS ${kestro_man_pages})
  install(FILES ${kestro_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Lays out the metainfo, menu entry and icon as an install puts them and has appstreamcli check the
# tree: the metainfo's launchable must name the menu entry that is really installed.
#   cmake -DAPPSTREAMCLI=... -DASSETS=... -DTREE=... -P metainfo_tree.cmake
file(REMOVE_RECURSE ${TREE})
file(COPY ${ASSETS}/com.kestrune.Zavotrel.metainfo.xml DESTINATION ${TREE}/usr/share/metainfo)
file(COPY ${ASSETS}/zavotrel.desktop DESTINATION ${TREE}/usr/share/applications)
file(COPY ${ASSETS}/zavotrel.svg DESTINATION ${TREE}/usr/share/icons/hicolor/scalable/apps)
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --strict ${TREE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "appstreamcli validate-tree failed")
endif()

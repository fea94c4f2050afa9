# fish completion of quorvane-cli: its options, the values some of them
# take, and after them playlists (*.m3u, *.m3u8) and folders.
complete -c quorvane-cli -f
complete -c quorvane-cli -s h -l help -d 'Show the help and exit'
complete -c quorvane-cli -l version -d 'Show the version and the licence, and exit'
complete -c quorvane-cli -l dry-run -d 'Print the log the run would write, and rename nothing'
complete -c quorvane-cli -l digits -x -a '1 2 3 4 5 6 7 8 9 auto' -d 'Give every number at least N digits'
complete -c quorvane-cli -l start -x -d 'Give the first file the number N'
complete -c quorvane-cli -l separator -x -d 'Put TEXT between the number and the name'
complete -c quorvane-cli -l renumber -d 'Number again the files that runs numbered'
complete -c quorvane-cli -s 0 -l null -d "Zero bytes part the playlist's entries"
complete -c quorvane-cli -l remove-numbers -d 'Take the numbers off again'
complete -c quorvane-cli -l copy-to -x -a '(__fish_complete_directories)' -d 'Copy the files into the new folder TARGET'
complete -c quorvane-cli -l into-existing -d 'Copy into a TARGET that exists and is empty'
complete -c quorvane-cli -l undo -r -F -d 'Give the files that the log numbered their names back'
# A glob that matches nothing gives nothing in a for loop.
complete -c quorvane-cli -n 'not string match -q -- "-*" (commandline -ct)' \
    -a '(__fish_complete_directories (commandline -ct); for f in (commandline -ct)*.{m3u,M3U,m3u8,M3U8}; echo $f; end)'

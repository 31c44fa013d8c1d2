# Which x86 tests run, and where: read by scripts/test-x86.sh, which runs them, and by
# scripts/test.sh, which builds for that run.
# X86_SCOPE=bitness runs only the programs whose behaviour depends on the bitness (the core's
# 32-bit string, its library search from the 32-bit system folder and the fault guard's x86
# exception path, the setup's helper library's WINAPI exports, the archive library's x86 imports
# and callbacks with liblzma's 32-bit build, media and downloads with their hand-declared WINAPI
# pointers and COM callbacks, the system statements and the installer, the shredding libraries
# and their exports, snapshots, languages, cryptography, the suite's libraries, the setup's
# plug-in and statement runs as a process and under WOW64, its Change and removal from the cache
# folder and its libraries planted beside it,
# the UI's hand-declared WINAPI calls and 32-bit layouts, the installed suite, the calls from
# Microsoft's compiler's code), for a machine
# that must emulate the processor to run them in a short time; emulated-bitness runs those in the
# emulated machine and every program here. The default, all, runs every program.
# X86_PENDING: a pattern of test programs to leave out of the run (none by default).
x86_scope=${X86_SCOPE:-all}
case $x86_scope in all | bitness | emulated-bitness) ;; *) echo "X86_SCOPE is all, bitness or emulated-bitness" >&2; exit 2 ;; esac
x86_runner=${X86_RUNNER:-auto}
case $x86_runner in auto | host | guest) ;; *) echo "X86_RUNNER is auto, host or guest" >&2; exit 2 ;; esac
bitness_set='^(core_tests|setup_rtl_tests|process_tests|qbr_archive_tests|setup_media_tests|setup_engine_media_tests|setup_media_net_.*|setup_media_download_.*|cipher_tests|language_tests.*|shipped_language_tests|shred_.*|snapwipe_com_tests|setup_engine_system_tests|setup_engine_workers_tests|setup_engine_statements_tests|setup_installer_tests|setup_installer_statements_tests|setup_sysconfig_.*|deployrun_plugin_process_tests|deployrun_maintenance_process_tests|deployrun_planted_libraries|deployrun_wow64_tests|core_planted_libraries|setup_ui_bitness_tests|suite_.*|msabi_caller)$'
# x86_bitness_set_unmatched TREE: the alternatives of the bitness set that match no test CTest
# registered in the build tree TREE, a line each: a program renamed or gone would otherwise leave
# the set unnoticed, as "outside the bitness set".
x86_bitness_set_unmatched() {
  local names alternative alternatives inner=${bitness_set#^(}
  inner=${inner%)\$}
  names=$(cd "$1" && ctest -N | sed -n 's/^ *Test *#[0-9]*: \(.*\)/\1/; T; s/ (Disabled)$//; p')
  IFS='|' read -ra alternatives <<<"$inner"
  for alternative in "${alternatives[@]}"; do
    grep -qE "^($alternative)\$" <<<"$names" || echo "$alternative"
  done
}
# x86_bitness_only RUNNER: whether that runner (host or guest) runs the bitness set alone.
x86_bitness_only() {
  [ "$x86_scope" = bitness ] || { [ "$x86_scope" = emulated-bitness ] && [ "$1" = guest ]; }
}
# x86_run_kind RUNNER: the kind of x86 run that runner makes, as the kept lists of the run's skips
# and "not checked" lines name it (scripts/test_skips.py reads it beside the run's results):
# x86-wow64 on this machine, x86-emulated in the emulated machine, "-bitness" after either when
# the bitness set alone runs.
x86_run_kind() {
  local kind=x86-wow64
  [ "$1" = host ] || kind=x86-emulated
  ! x86_bitness_only "$1" || kind+=-bitness
  echo "$kind"
}
# x86_runs_here: whether this machine starts Wine's 32-bit loader (one whose kernel refuses
# 32-bit code does not).
x86_runs_here() {
  /usr/lib/wine/wine --version </dev/null >/dev/null 2>&1
}
# x86_first_runner: where the run starts, host or guest (X86_RUNNER, or auto's choice).
x86_first_runner() {
  case $x86_runner in
    auto) if x86_runs_here; then echo host; else echo guest; fi ;;
    *) echo "$x86_runner" ;;
  esac
}

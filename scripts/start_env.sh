# The environment the start command gives the program, sourced by run.sh and
# by the checks of the start: start_env <folder of kovex> kovex|guider sets
# PROGRAM to the program to run and exports what it needs, leaving alone what
# the caller has set already. The guider is the same program started through
# a link named kvguide (so it takes the guiding partner's part), on the same
# program folder and sky, with a guide camera of its own (TALVO402, which its
# first start proposes) and Kovex's telescope (Kovex.Telescope, offered once
# Kovex has run) as its telescope.
start_env() {
  local bin=$1 role=$2
  # The program folder holds the settings, trace and picture folders; keep it per user.
  export KOVALO_HOME=${KOVALO_HOME:-$HOME/.local/share/kovalo}
  mkdir -p "$KOVALO_HOME"
  if [ "$role" = guider ]; then
    export TALVO_EMU_MODEL=${TALVO_EMU_MODEL:-TALVO402}
    KOVALO_FIRST_TELESCOPE=${KOVALO_FIRST_TELESCOPE-Kovex.Telescope}
  fi
  # A new user starts on the simulated LX200 mount unless another driver was named
  # (the device settings show it and can change it; only the first start reads it):
  # it answers the hand box, the goto window and the focusing window's focuser.
  export KOVALO_FIRST_TELESCOPE=${KOVALO_FIRST_TELESCOPE-Kovalo.LX200}
  # Use the emulated camera unless a driver library was named.
  if [ -z "${TALVO_FTD2XX:-}" ] && [ -f "$bin/libtalvo_emu.so" ]; then
    export TALVO_FTD2XX="$bin/libtalvo_emu.so"
  fi
  PROGRAM=$bin/kovex
  if [ "$role" = guider ]; then
    ln -sfn kovex "$bin/kvguide"
    PROGRAM=$bin/kvguide
  fi
}

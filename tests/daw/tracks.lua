-- What the Ardour check sets up: one track per plug-in, one set by a factory preset and one by
-- its controls, each with the `velmora process` options that give the same settings. Both run
-- HIGH, whose output on digital silence depends on the block size.
local base = "https://zambro.example/lv2/velmora"
return {
  format = "LV2",
  -- The plug-ins' own saved state is kept in files of the session's plugins folder.
  state_in_files = true,
  rate = 48000,
  period = 1000,
  frames = 96000,
  -- Ardour bounces in chunks of 8192 frames whatever the period; the odd period makes sure
  -- the samples would tell if it did not.
  bounce_block = 8192,
  tracks = {
    {
      name = "Mono",
      channels = 1,
      uri = base .. "/mono",
      preset = "Total Squash",
      expect = {MODE = 0, COMP = 10, LEVEL = 8.7, ["LEVEL IN"] = -8.96, ["HIGH FREQ"] = 2},
      velmora = {"--preset", "Total Squash"},
    },
    {
      name = "Stereo",
      channels = 2,
      uri = base .. "/stereo",
      set = {LEVEL = -3.5, ["LEVEL IN"] = 6},
      expect = {LEVEL = -3.5, ["LEVEL IN"] = 6},
      velmora = {"--set", "LEVEL=-3.5", "--set", "LEVEL IN=6"},
    },
  },
}

-- Run by ardour7-lua, Debian's headless Ardour Lua session tool:
--   ardour7-lua ardour_preset_changes_sound.lua SESSION_FOLDER PLUGIN_URI
-- A session on Ardour's dummy audio backend, whose input plays pink noise into a
-- track with the Quillon LV2 plug-in on it. The track's RMS meter is read with the
-- plug-in as Ardour adds it, with a factory preset loaded as Ardour's preset menu
-- loads it, and with the "Default" preset loaded again.

local folder, uri = arg[1], arg[2]
assert (folder and uri, "usage: ardour_preset_changes_sound.lua SESSION_FOLDER PLUGIN_URI")

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy audio backend")
backend:set_device_name ("Pink Noise")
backend:set_sample_rate (48000)
backend:set_buffer_size (1024)
assert (AudioEngine:start (false) == 0, "the audio engine did not start")
assert (create_session (folder, "quillon", 48000), "no session")

local track = Session:new_audio_track (1, 2, nil, 1, "noise", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
assert (track:input ():audio (0):connect ("system:capture_1") == 0, "the track's input is not connected")
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

local insert = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
assert (not insert:isnil (), "Ardour does not find " .. uri)
assert (track:add_processor_by_index (insert, 0, nil, true) == 0, "the plug-in was not added")
local plugin = insert:to_insert ():plugin (0)

local meter = track:peak_meter ()
meter:set_meter_type (ARDOUR.MeterType.MeterKrms)

-- The left output's RMS level in dB, once the meter has settled on what plays now
-- (it takes a few seconds after a change): the mean of three readings half a second
-- apart that lie within 0.2 dB.
local function level ()
  local readings = {}
  for _ = 1, 60 do
    ARDOUR.LuaAPI.usleep (500000)
    table.insert (readings, meter:meter_level (0, ARDOUR.MeterType.MeterKrms))
    local last = { table.unpack (readings, math.max (1, #readings - 2)) }
    if #last == 3 and math.max (table.unpack (last)) - math.min (table.unpack (last)) < 0.2 then
      return (last[1] + last[2] + last[3]) / 3
    end
  end
  error ("the level did not settle")
end

local function load (preset)
  local record = plugin:preset_by_label (preset)
  assert (record and record.valid, "Ardour lists no preset " .. preset)
  assert (plugin:load_preset (record), "Ardour could not load " .. preset)
end

local added = level ()
load ("Dazed Funk")
local preset = level ()
load ("Default")
local default = level ()
print (string.format ("as added %.1f dB, Dazed Funk %.1f dB, Default again %.1f dB", added, preset, default))

-- Dazed Funk's tight lows and narrow combo take about 6 dB off pink noise; the same
-- settings measure within a few tenths of a dB of each other as the noise goes on.
assert (added > -60, "the plug-in is silent")
assert (math.abs (added - default) < 1, "the Default preset does not sound as the plug-in did when added")
assert (default - preset > 3, "the preset does not change the sound")

Session:save_state ("", false, false, false, false, false)
close_session ()

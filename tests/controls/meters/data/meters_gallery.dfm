object MetersGallery: TMetersGallery
  Left = 20
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Meters'
  ClientHeight = 330
  ClientWidth = 560
  Color = clBlack
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  object Blotter1: TVrBlotter
    Left = 8
    Top = 8
    Width = 256
    Height = 116
    object Meter1: TVrMeter
      Left = 8
      Top = 8
      Width = 240
      Height = 100
      Position = 50
      Caption = 'I1 (A)'
    end
  end
  object Blotter2: TVrBlotter
    Left = 272
    Top = 8
    Width = 280
    Height = 116
    Bevel.BorderWidth = 2
    Bevel.BorderColor = clGreen
    object Meter2: TVrMeter
      Left = 6
      Top = 6
      Width = 268
      Height = 104
      Align = alClient
      MinValue = -50
      MaxValue = 50
      Position = 2
      Angle = 30
      Scale.Percent1 = 49
      Scale.Percent2 = 11
      Scale.Ticks = 50
      NeedleColor = clWhite
      NeedleWidth = 2
      Labels = 2
      Caption = 'cos fi'
    end
  end
  object Power1: TVrPowerButton
    Left = 8
    Top = 136
    Width = 125
    Height = 25
    Active = True
    Caption = 'R'#246'le 1'
  end
  object Power2: TVrPowerButton
    Left = 8
    Top = 168
    Width = 125
    Height = 25
    Caption = 'R'#246'le 2'
  end
  object Power3: TVrPowerButton
    Left = 144
    Top = 136
    Width = 73
    Height = 143
    LedWidth = 40
    LedHeight = 40
    Layout = ImageTop
    Palette.Low = clMaroon
    Palette.High = clRed
    Caption = 'Motor'
  end
  object Shadow1: TVrShadowButton
    Left = 232
    Top = 136
    Width = 110
    Height = 30
    Caption = 'De'#287'erleri Oku'
  end
  object Shadow2: TVrShadowButton
    Left = 232
    Top = 176
    Width = 110
    Height = 30
    Enabled = False
    Style = ssRectangle
    Direction = sdTopLeft
    Depth = 5
    Caption = 'Hesapla'
  end
  object Spinner1: TVrSpinner
    Left = 360
    Top = 136
    Width = 35
    Height = 40
  end
  object Spinner2: TVrSpinner
    Left = 408
    Top = 136
    Width = 48
    Height = 24
    Orientation = voHorizontal
    Palette.Low = clNavy
    Palette.High = clAqua
  end
  object ScrollText1: TVrScrollText
    Left = 232
    Top = 296
    Width = 316
    Height = 22
    Color = clBlack
    Font.Color = clRed
    Font.Height = -13
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    Caption = 'input durumu de'#287'i'#351'me alarm'#305
  end
  object Timer1: TVrTimer
    Enabled = False
    Interval = 500
    OnTimer = Timer1Timer
  end
end

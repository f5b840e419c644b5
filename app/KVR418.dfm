object VD1KAL: TVD1KAL
  Left = 160
  Top = 100
  Caption = 'Cihaz Verileri'
  ClientHeight = 420
  ClientWidth = 560
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  OnCreate = FormCreate
  object LblAdres: TLabel
    Left = 8
    Top = 12
    Width = 80
    Height = 16
    Caption = 'Cihaz adresi:'
  end
  object Edit1: TEdit
    Left = 92
    Top = 8
    Width = 60
    Height = 21
    TabOrder = 0
  end
  object LblMaske: TLabel
    Left = 168
    Top = 12
    Width = 120
    Height = 16
    Caption = 'Kondansat'#246'r maskeleri:'
  end
  object b1: TEdit
    Left = 296
    Top = 8
    Width = 56
    Height = 21
    TabOrder = 1
  end
  object b2: TEdit
    Left = 358
    Top = 8
    Width = 56
    Height = 21
    TabOrder = 2
  end
  object b3: TEdit
    Left = 420
    Top = 8
    Width = 56
    Height = 21
    TabOrder = 3
  end
  object b4: TEdit
    Left = 482
    Top = 8
    Width = 56
    Height = 21
    TabOrder = 4
  end
  object Memo3: TMemo
    Left = 8
    Top = 40
    Width = 544
    Height = 372
    ScrollBars = ssVertical
    TabOrder = 5
  end
end

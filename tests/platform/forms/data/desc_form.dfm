object DescForm: TDescForm
  Left = 50
  Top = 40
  BorderStyle = bsNone
  Caption = 'Giri'#351
  ClientHeight = 120
  ClientWidth = 240
  OnCreate = FormCreate
  object Probe1: TLoadProbe
    Left = 0
    Top = 0
    Width = 100
    Height = 30
    Align = alTop
    Caption = 'Top'
    object Probe2: TLoadProbe
      Left = 5
      Top = 5
      Width = 20
      Height = 20
      Anchors = [akTop, akRight]
    end
  end
  object Edit1: TEdit
    Left = 8
    Top = 40
    Width = 120
    Height = 21
    Text = 'Saya'#231
    TabOrder = 1
  end
  object Button1: TButton
    Left = 8
    Top = 70
    Width = 75
    Height = 25
    Caption = '&Tamam'
    Default = True
    TabOrder = 0
    OnClick = Button1Click
  end
end
